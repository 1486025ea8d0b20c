// The encoding check, list and the editor server read each entry in: under
// auto, the rule of text/auto_encoding.h judged on the entry's text.
#include "tools/file_encoding.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "text/auto_encoding.h"
#include "text/escape.h"
#include "tools/file_analysis.h"
#include "tools/file_model.h"

namespace {

using namespace std::string_literals;

// Under auto each entry is read as the rule of text/auto_encoding.h judges
// its text, and its lines with it; a swallowed entry as the entry whose
// body holds it; a separator line, in no entry, as the whole file.
TEST(FileEncoding, AutoChoosesOnEachEntrysText) {
    struct Case {
        const char* title;  // bytes after the key, on the entry line
        const char* body;   // the entry's second line
        const char* codec;
    };
    const Case cases[] = {
        {"Printer ready", "   Nothing to do.", "UTF-8"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "   \xC3\x9C"
         "berpr\xC3\xBC"
         "fen",
         "UTF-8"},
        // A slip among more sequences, and one sequence beside one slip.
        {"Gr\xC3\xB6\xC3\x9F"
         "e \xFF",
         "   \xC3\x9C"
         "ber",
         "UTF-8"},
        {"Caf\xC3\xA9", "   ferm\xE9", "CP437"},
        {"Gr\x94\xE1"
         "e",
         "   \x9A"
         "bersicht",
         "CP437"},
        // A sequence cut by the line end counts as ill-formed.
        {"\xC3", "   \xC3\xA9 \xC3", "CP437"},
    };
    std::string file;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file +=
            "K" + std::to_string(i) + " " + cases[i].title + "\n" + cases[i].body + "\n---------\n";
    // Swallowed by the entry before it, as no separator comes between.
    file += "S1 \xC3\xA9t\xC3\xA9 \xC3\xA9\n   body\nS2 \x82t\x82\n   body\n---------\n";
    const FileAnalysis analysis(file, text::TextCodec::open("auto"));
    const FileModel& model = analysis.model();
    const FileEncoding& encoding = analysis.encoding();
    // The file as one text: 12 sequences outnumber 9 ill-formed pieces.
    EXPECT_EQ(encoding.resolved.name(), "UTF-8");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].title);
        ASSERT_EQ(model.entries()[i].key, "K" + std::to_string(i));
        EXPECT_EQ(encoding.of_entry(i).name(), cases[i].codec);
        const int line = 1 + 3 * static_cast<int>(i);
        EXPECT_EQ(encoding.of_line(model, line).name(), cases[i].codec);
        EXPECT_EQ(encoding.of_line(model, line + 1).name(), cases[i].codec);
        EXPECT_EQ(encoding.of_line(model, line + 2).name(), "UTF-8");  // the separator
    }
    const std::size_t s1 = std::size(cases), s2 = s1 + 1;
    ASSERT_EQ(model.entries()[s2].key, "S2");
    ASSERT_NE(model.entries()[s2].swallowed_by, 0);
    EXPECT_EQ(encoding.of_entry(s1).name(), "UTF-8");
    EXPECT_EQ(encoding.of_entry(s2).name(), "UTF-8");
    EXPECT_EQ(encoding.of_line(model, model.entries()[s2].line).name(), "UTF-8");
}

// A named encoding reads every entry alike, and a file of ASCII alone
// reads as UTF-8 under auto.
TEST(FileEncoding, NamedEncodingAndAsciiReadEveryEntryAlike) {
    const std::string file = "A1 Caf\xC3\xA9\n---------\nA2 ferm\xE9\n---------\n";
    const FileAnalysis named(file, text::TextCodec::open("CP437"));
    for (std::size_t e = 0; e < 2; ++e) EXPECT_EQ(named.encoding().of_entry(e).name(), "CP437");
    const std::string_view plain = "A1 one\n---------\nA2 two\n";
    const FileAnalysis ascii(plain, text::TextCodec::open("auto"));
    EXPECT_EQ(ascii.encoding().resolved.name(), "UTF-8");
    for (std::size_t e = 0; e < 2; ++e) EXPECT_EQ(ascii.encoding().of_entry(e).name(), "UTF-8");
}

// A text of ASCII and one character beyond it, cut at the size limit inside
// that character, holds an ill-formed piece and no sequence: CP437, though
// every line of the entry is valid UTF-8.
TEST(FileEncoding, ATextCutInsideItsOnlyCharacterIsCp437) {
    const text::TextCodec codec = text::TextCodec::open("auto");
    std::size_t cut_inside = 0;
    for (std::size_t before = 4000; before < 5200; ++before) {
        const std::string file =
            "K1 title\n   " + std::string(before, 'x') + "\xC3\xA9" + std::string(2000, 'x') + "\n";
        const FileAnalysis analysis(file, codec);
        const std::string text = analysis.model().text_bytes_from(1, 0);
        const bool cut = text.back() == '\xC3';
        cut_inside += cut ? 1 : 0;
        EXPECT_EQ(analysis.encoding().of_entry(0).name(), cut ? "CP437" : "UTF-8") << before;
    }
    EXPECT_GT(cut_inside, 0u);
}

// A line of `length` bytes: ASCII, UTF-8 of two and three bytes, stray
// bytes, NULs and separators' hyphens.
std::string random_line(std::mt19937& random, std::size_t length) {
    static const std::string bytes[] = {"x",    "K",    " ",  "-", "\xC3\xA9", "\xE6\x97\xA5",
                                        "\xFF", "\xE9", "\0"s};
    static const int weights[] = {40, 6, 8, 10, 8, 8, 2, 2, 1};
    std::discrete_distribution<std::size_t> pick(std::begin(weights), std::end(weights));
    std::string line;
    while (line.size() < length) line += bytes[pick(random)];
    line.resize(length);  // may cut a character
    return line;
}

std::string random_file(std::mt19937& random) {
    static const std::size_t lengths[] = {0, 1, 2, 5, 40, 215, 216, 217, 218, 219, 433, 1000, 2400};
    std::string file;
    const std::size_t lines = random() % 60;
    for (std::size_t i = 0; i < lines; ++i) {
        switch (random() % 8) {
            case 0: file += "---------"; break;
            case 1: file += "K" + std::to_string(random() % 20) + " title"; break;
            default: file += random_line(random, lengths[random() % std::size(lengths)]); break;
        }
        file += random() % 4 == 0 ? "\r\n" : "\n";
    }
    return file;
}

// Whatever the bytes, each entry of the file is read as the rule judges
// the text a viewport opening at its line holds (texts cut at the size
// limit inside a character, NULs, stray bytes among UTF-8 included).
TEST(FileEncoding, EveryEntryReadsAsTheRuleJudgesItsText) {
    std::mt19937 random(20261231);
    const text::TextCodec codec = text::TextCodec::open("auto");
    std::size_t cp437 = 0, utf8_with_faults = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string file = random_file(random);
        const FileAnalysis analysis(file, codec);
        const FileModel& model = analysis.model();
        for (std::size_t e = 0; e < model.entries().size(); ++e) {
            const Entry& entry = model.entries()[e];
            if (entry.swallowed_by != 0) continue;
            const std::string text = model.text_bytes_from(entry.line, 0);
            const text::Utf8Census census = text::take_utf8_census(text);
            const bool utf8 = text::auto_reads_as_utf8(census);
            ASSERT_EQ(analysis.encoding().of_entry(e).name(), utf8 ? "UTF-8" : "CP437")
                << text::printable_text(file) << "\nentry on line " << entry.line;
            cp437 += utf8 ? 0 : 1;
            utf8_with_faults += utf8 && census.ill_formed > 0 ? 1 : 0;
        }
    }
    // The files hold both kinds of text, and slips.
    EXPECT_GT(cp437, 20u);
    EXPECT_GT(utf8_with_faults, 20u);
}

}  // namespace
