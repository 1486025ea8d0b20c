#include "lsp/document_uri.h"

#include <string_view>

namespace lsp {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool path_of_file_uri(const std::string& uri, std::string& path) {
    std::string_view rest = uri;
    if (rest.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i)
        if ((rest[i] | 0x20) != "file:"[i] && rest[i] != ':') return false;
    rest.remove_prefix(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return false;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with("/")) return false;
    path.clear();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '?' || c == '#') break;
        if (c == '%' && i + 2 < rest.size()) {
            const int high = hex_value(rest[i + 1]), low = hex_value(rest[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        if (c == '\0') return false;
        path.push_back(c);
    }
    return true;
}

}  // namespace lsp
