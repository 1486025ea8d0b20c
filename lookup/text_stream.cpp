#include "lookup/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char END_OF_TEXT_MARK = '\x1a';  // dropped when it is the file's last byte

}  // namespace

long TextStream::FileSource::read(char* buffer, std::size_t capacity) {
    for (;;) {
        ssize_t count = ::read(fd, buffer, capacity);
        if (count >= 0) return static_cast<long>(count);
        if (errno != EINTR) return -1;
    }
}

TextStream::~TextStream() { close(); }

int TextStream::open(const char* path, std::size_t block_size) {
    close();
    // Non-blocking, so that a FIFO without a writer cannot hold the open up;
    // what the path names is judged on the descriptor, after the open, since
    // the file may have been swapped since anyone looked at the path.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;

    // A directory opens for reading but yields no bytes, and a FIFO or a
    // device may block every read or never end; only a regular file is an
    // error text file. A directory is named as one, so the caller can say so.
    struct stat status {};
    int error = fstat(fd, &status) != 0    ? errno
                : S_ISDIR(status.st_mode)  ? EISDIR
                : !S_ISREG(status.st_mode) ? TEXT_STREAM_NOT_REGULAR_FILE
                                           : 0;
    if (error != 0) {
        ::close(fd);
        return error;
    }

    // A shared lock over the whole file: a writer's lock makes the open fail,
    // other readers are not disturbed, and a writer asking for a write lock
    // is refused while the stream is open.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        error = errno == EACCES ? EAGAIN : errno;  // either one reports a conflicting lock
        ::close(fd);
        return error;
    }

    // Reads block as usual from here on.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        ::close(fd);
        return error;
    }

    fd_ = fd;
    file_.fd = fd;
    source_ = &file_;
    reset(block_size);
    return 0;
}

void TextStream::open_source(ByteSource& source, std::size_t block_size) {
    close();
    source_ = &source;
    reset(block_size);
}

void TextStream::close() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock with the last descriptor
    fd_ = -1;
    file_.fd = -1;
    source_ = nullptr;
}

bool TextStream::is_open() const { return source_ != nullptr; }

void TextStream::reset(std::size_t block_size) {
    block_size_ = (block_size == 0 || block_size > TEXT_STREAM_BLOCK_SIZE) ? TEXT_STREAM_BLOCK_SIZE
                                                                           : block_size;
    begin_ = 0;
    end_ = 0;
    taken_ = 0;
    at_end_ = false;
    failed_ = false;
    source_done_ = false;
    scan_filter_.reset();
    // The input starts as a line does, after a line feed. The scan may read
    // the whole lead (looking back for a line start); keep it defined.
    std::memset(storage_, LF, BLOCK_LEAD);
}

bool TextStream::refill() {
    if (source_done_ || failed_) return false;
    if (end_ > 0) storage_[BLOCK_LEAD - 1] = block()[end_ - 1];
    long count = source_->read(block(), block_size_);
    if (count > 0) {
        begin_ = 0;
        end_ = static_cast<std::size_t>(count) > block_size_ ? block_size_
                                                             : static_cast<std::size_t>(count);
        taken_ += end_;
        return true;
    }
    begin_ = 0;
    end_ = 0;
    if (count < 0) {
        failed_ = true;
    } else {
        source_done_ = true;
    }
    return false;
}

void TextStream::read_piece(char* buffer, std::size_t limit) {
    if (failed_ || limit < 2) return;
    const std::size_t capacity = limit - 1;
    std::size_t taken = 0;
    bool line_ended = false;

    // A CR or 0x1A that ended a block waits here until the next block (or
    // the end of the input) shows what follows it. It never outlives a read:
    // a held byte always leaves room for itself in the piece.
    char held = 0;

    while (taken < capacity) {
        if (begin_ == end_ && !refill()) {
            if (failed_) break;
            // End of the input: a held CR is a lone CR; a held 0x1A was the
            // file's last byte and is dropped.
            if (held == CR) buffer[taken++] = CR;
            held = 0;
            break;
        }
        if (held != 0) {
            if (held == CR && block()[begin_] == LF) {
                ++begin_;
                buffer[taken++] = LF;
                held = 0;
                line_ended = true;
                break;
            }
            buffer[taken++] = held;
            held = 0;
            continue;
        }

        const char* raw = block() + begin_;
        const std::size_t available = end_ - begin_;
        const std::size_t wanted = capacity - taken;
        // One raw byte more than fits: a CR LF there still delivers one byte.
        const std::size_t scan = available < wanted + 1 ? available : wanted + 1;
        const char* lf = static_cast<const char*>(std::memchr(raw, LF, scan));
        if (lf != nullptr) {
            std::size_t at = static_cast<std::size_t>(lf - raw);
            bool crlf = at > 0 && raw[at - 1] == CR;
            std::size_t delivered = crlf ? at : at + 1;
            if (delivered <= wanted) {
                std::memcpy(buffer + taken, raw, delivered);
                if (crlf) buffer[taken + delivered - 1] = LF;
                taken += delivered;
                begin_ += at + 1;
                line_ended = true;
                break;
            }
        }
        // No line end fits: take as much as fits. A copy that stops inside
        // the block never splits a CR LF (the scan above would have found it).
        std::size_t copy = available < wanted ? available : wanted;
        if (copy == available && (raw[copy - 1] == CR || raw[copy - 1] == END_OF_TEXT_MARK)) {
            held = raw[copy - 1];
            --copy;
        }
        std::memcpy(buffer + taken, raw, copy);
        taken += copy;
        begin_ += copy + (held != 0 ? 1 : 0);
    }

    if (failed_) {
        // The bytes already taken stay; keep them a string.
        if (taken > 0) buffer[taken] = '\0';
        return;
    }
    if (taken == 0) {
        at_end_ = true;  // nothing left: store nothing at all
        return;
    }
    buffer[taken] = '\0';
    if (!line_ended && taken < capacity) at_end_ = true;
}

bool TextStream::skip_piece_without_prefix(const char* prefix, std::size_t prefix_length,
                                           std::size_t limit) {
    if (failed_ || limit < 2 || prefix_length == 0) return false;
    const std::size_t capacity = limit - 1;
    const char* raw = block() + begin_;
    const std::size_t available = end_ - begin_;
    // As in read_piece: one raw byte more than fits, for a CR LF there.
    const std::size_t scan = available < capacity + 1 ? available : capacity + 1;
    const char* lf = static_cast<const char*>(std::memchr(raw, LF, scan));

    // The piece's delivered bytes are its raw bytes, but that a CR LF at its
    // end delivers as one LF. Every byte judged here has a byte behind it in
    // the block, so none is a CR or 0x1A whose fate waits for the next block.
    std::size_t text = 0;      // delivered bytes before the piece's LF
    std::size_t consumed = 0;  // raw bytes the piece takes
    bool ends_with_lf = false;
    if (lf != nullptr) {
        const std::size_t at = static_cast<std::size_t>(lf - raw);
        const bool crlf = at > 0 && raw[at - 1] == CR;
        text = crlf ? at - 1 : at;
        if (text + 1 <= capacity) {
            consumed = at + 1;
            ends_with_lf = true;
        } else {
            text = capacity;  // a full piece; the LF comes as the next one
            consumed = capacity;
        }
    } else if (available > capacity) {
        text = capacity;  // no LF among capacity + 1 raw bytes: a full piece
        consumed = capacity;
    } else {
        return false;  // the piece runs past the block
    }

    const std::size_t delivered = text + (ends_with_lf ? 1 : 0);
    if (delivered >= prefix_length) {
        // Compared as delivered: the piece's text, then its LF.
        const std::size_t in_text = prefix_length < text ? prefix_length : text;
        bool same = std::memcmp(raw, prefix, in_text) == 0;
        if (same && prefix_length > text) same = prefix[text] == LF;
        if (same) return false;
    }
    begin_ += consumed;
    return true;
}
