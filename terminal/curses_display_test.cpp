// The bytes the terminal display sends: clusters whole, each cell at the
// column the picture gives it, so that the frame never moves. The display
// draws on a terminal library screen whose output is a file, as an xterm
// (its terminfo entry is part of every installation of the library).
#include "terminal/curses_display.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "text/text_codec.h"
#include "text/utf8_encoder.h"

#include <curses.h>

namespace {

constexpr int ROWS = 4;
constexpr int COLUMNS = 12;

const std::string FLAG = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa";  // DE: two regional indicators
const std::string THUMB_WITH_TONE = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";
const std::string FAMILY =
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // joined by ZWJ
const std::string BORDER = "\xe2\x94\x82";                                       // U+2502
const std::string SUN = "\xe6\x97\xa5";                                          // U+65E5, wide

// A picture of UTF-8 rows, each cluster in its cells as the screen picture
// has them; blanks beyond a row's text.
ScreenPicture picture_of(const std::vector<std::string>& rows) {
    const text::TextCodec utf8 = text::TextCodec::open("UTF-8");
    ScreenPicture picture;
    picture.columns = COLUMNS;
    picture.rows = ROWS;
    picture.cells.assign(static_cast<std::size_t>(COLUMNS) * ROWS, PicturedCell{});
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const text::DecodedText decoded = utf8.decode(rows[row]);
        std::uint32_t column = 0;
        for (const text::TextCluster& cluster : decoded.clusters) {
            PicturedCell& cell = picture.cells[row * COLUMNS + column];
            cell.glyphs = std::u32string(decoded.code_points_of(cluster));
            cell.text = text::to_utf8(cell.glyphs);
            cell.wide = cluster.width == 2;
            if (cell.wide && column + 1 < COLUMNS) {
                PicturedCell& right = picture.cells[row * COLUMNS + column + 1];
                right.shape = CellShape::WIDE_RIGHT;
                right.text.clear();
            }
            column += cluster.width;
        }
    }
    return picture;
}

class CursesDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        output_ = std::tmpfile();
        input_ = std::fopen("/dev/null", "r");
        ASSERT_NE(output_, nullptr);
        ASSERT_NE(input_, nullptr);
        screen_ = newterm("xterm-256color", output_, input_);
        ASSERT_NE(screen_, nullptr) << "no terminfo entry for xterm-256color";
        set_term(screen_);
        resizeterm(ROWS, COLUMNS);
    }
    void TearDown() override {
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (output_ != nullptr) std::fclose(output_);
        if (input_ != nullptr) std::fclose(input_);
        std::setlocale(LC_ALL, "C");
    }

    // What the terminal was sent by `show`, and nothing before it.
    std::string sent_by(CursesDisplay& display, const ScreenPicture& picture) {
        std::fflush(output_);
        const long start = std::ftell(output_);
        display.show(picture);
        std::fflush(output_);
        const long end = std::ftell(output_);
        std::string bytes(static_cast<std::size_t>(end - start), '\0');
        std::fseek(output_, start, SEEK_SET);
        const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), output_);
        bytes.resize(read);
        std::fseek(output_, 0, SEEK_END);
        return bytes;
    }

    static std::size_t occurrences(const std::string& bytes, const std::string& what) {
        std::size_t count = 0;
        for (std::size_t at = bytes.find(what); at != std::string::npos;
             at = bytes.find(what, at + 1))
            ++count;
        return count;
    }

    std::FILE* output_ = nullptr;
    std::FILE* input_ = nullptr;
    SCREEN* screen_ = nullptr;
};

// Each cluster goes out whole, once, written directly at its column; the
// cell after it is placed anew, so the border stands where the picture has
// it whatever width the terminal gives the cluster.
TEST_F(CursesDisplayTest, EmojiClustersGoOutWhole) {
    CursesDisplay display(output_, false);
    const std::string sent = sent_by(
        display, picture_of({"a" + FLAG + "b" + BORDER, "c" + THUMB_WITH_TONE + "d" + BORDER,
                             "e" + FAMILY + "f" + BORDER}));
    const std::string normal = "\x1b(B\x1b[m";  // sgr0
    EXPECT_EQ(occurrences(sent, FLAG), 1u);
    EXPECT_EQ(occurrences(sent, THUMB_WITH_TONE), 1u);
    EXPECT_EQ(occurrences(sent, FAMILY), 1u);
    // Cup is 1-based: row 1 column 2 is the picture's cell (1, 0). Each row
    // from its cluster on: the cluster, the cell after it placed anew, the
    // border (also placed after, being beyond ASCII), the blanks to the end.
    const std::string blanks(7, ' ');
    EXPECT_NE(sent.find("\x1b[1;2H" + normal + FLAG +
                        "\x1b[1;4H"
                        "b" +
                        BORDER + "\x1b[1;6H" + blanks + "\x1b[2;2H" + THUMB_WITH_TONE +
                        "\x1b[2;4H"
                        "d" +
                        BORDER + "\x1b[2;6H" + blanks + "\x1b[3;2H" + FAMILY +
                        "\x1b[3;4H"
                        "f" +
                        BORDER + "\x1b[3;6H" + blanks +
                        // Attributes off, the cursor where the library left it.
                        normal + "\x1b[4;12H"),
              std::string::npos)
        << sent;
    // The library's part holds the clusters' first characters nowhere.
    EXPECT_EQ(occurrences(sent, "\xf0\x9f\x87\xa9"), 1u) << "the flag's first half alone";
    EXPECT_EQ(occurrences(sent, "\xf0\x9f\x91\xa8"), 1u) << "the family's first member alone";
}

// In colour, a cell written directly takes its colours and attributes as
// the library's pairs would: a flag that is the current match (reverse), in
// black on white, then a match beside it (bold, underlined).
TEST_F(CursesDisplayTest, DirectCellsTakeColoursAndAttributes) {
    ASSERT_EQ(start_color(), OK);
    use_default_colors();
    CursesDisplay display(output_, true);
    ScreenPicture picture = picture_of({FLAG + FLAG});
    for (PicturedCell& cell : picture.cells) {
        cell.foreground = -1;  // black
        cell.background = -2;  // white
    }
    picture.cells[0].reverse = true;
    picture.cells[2].match = true;
    const std::string sent = sent_by(display, picture);
    const std::string normal = "\x1b(B\x1b[m";
    const std::string default_colours = "\x1b[39;49m";      // op
    const std::string black_on_white = "\x1b[30m\x1b[47m";  // setaf 0, setab 7
    EXPECT_NE(
        sent.find("\x1b[1;1H" + normal + default_colours + "\x1b[7m" + black_on_white + FLAG +
                  "\x1b[1;3H" + normal + default_colours + "\x1b[1m\x1b[4m" + black_on_white +
                  FLAG + "\x1b[1;5H" + normal + default_colours + black_on_white + "        "),
        std::string::npos)
        << sent;
}

// Wide characters the library measures as the picture does go through the
// library: one at the last column becomes a blank (its right half would fall
// off), one just before the border leaves the border in the last column.
TEST_F(CursesDisplayTest, WideCharactersAtTheBorder) {
    CursesDisplay display(output_, false);
    const std::string sent =
        sent_by(display, picture_of({"xxxxxxxxxxx" + SUN, "xxxxxxxxx" + SUN + BORDER}));
    EXPECT_EQ(occurrences(sent, SUN), 1u) << "only the one that fits";
    // Nothing after the eleventh x: the row goes on at the next one.
    EXPECT_NE(sent.find("xxxxxxxxxxx\r\x1b[2d"), std::string::npos) << sent;
    // The library's rows and its cursor are the end: nothing written directly.
    const std::string end = "xxxxxxxxx" + SUN + BORDER + "\x1b[4;12H";
    ASSERT_GE(sent.size(), end.size());
    EXPECT_EQ(sent.substr(sent.size() - end.size()), end) << sent;
}

// The bottom line is UTF-8 and counted in cells: the cursor after "/Größe"
// stands in the seventh cell, not after its eight bytes.
TEST_F(CursesDisplayTest, BottomLineCountsCells) {
    CursesDisplay display(output_, false);
    display.set_bottom_line(
        BottomLine{"/Gr\xc3\xb6\xc3\x9f"
                   "e",
                   false, true});
    const std::string sent = sent_by(display, picture_of({}));
    EXPECT_NE(sent.find("/Gr\xc3\xb6\xc3\x9f"
                        "e"),
              std::string::npos)
        << sent;
    int row = 0;
    int column = 0;
    getyx(curscr, row, column);
    EXPECT_EQ(row, ROWS - 1);
    EXPECT_EQ(column, 6);
}

// A prompt longer than the line is cut at a whole character.
TEST_F(CursesDisplayTest, BottomLineCutAtAWholeCharacter) {
    CursesDisplay display(output_, false);
    display.set_bottom_line(BottomLine{"/" + SUN + SUN + SUN + SUN + SUN + SUN, false, true});
    const std::string sent = sent_by(display, picture_of({}));
    // Twelve cells, one for the cursor: the slash and five wide characters.
    EXPECT_EQ(occurrences(sent, SUN), 5u) << sent;
}

}  // namespace
