// libFuzzer target: cutting running text into pieces, under every language's
// rules and in both text modes. The pieces give the text back byte for byte,
// the same however the text is fed (but for where white space is parted),
// sentences hold pieces, and words stay within their bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzzSupport.h"
#include "text/tokeniser.h"

namespace {

using namespace brantle;
using fuzzing::require;

struct piece {
    pieceKind kind;
    std::string text;
    bool operator==(const piece&) const = default;
};

std::vector<piece> cut(std::string_view text, textMode mode, std::string_view language, size_t chunk) {
    std::vector<piece> pieces;
    tokeniser t(mode, [&pieces](const textPiece& p) { pieces.push_back({p.kind, std::string(p.text)}); }, language);
    for (size_t at = 0; at < text.size(); at += chunk) t.feed(text.substr(at, chunk));
    t.finish();
    // A run of white space may come in several pieces, cut where the feeds end.
    std::vector<piece> joined;
    for (piece& p : pieces) {
        if (p.kind == pieceKind::space && !joined.empty() && joined.back().kind == pieceKind::space)
            joined.back().text += p.text;
        else
            joined.push_back(std::move(p));
    }
    return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const languages[] = {"", "en", "de", "fr", "nl", "sv", "da"};
    const uint8_t choice = data[0];
    const std::string_view language = languages[(choice & 0x0F) % 7];
    const textMode mode = choice & 0x10 ? textMode::bytes : textMode::utf8;
    const size_t chunk = 1 + (choice >> 5);  // 1 to 8 bytes a feed
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<piece> whole = cut(text, mode, language, text.size() + 1);
    std::string back;
    bool open = false;  // a piece since the last sentence end
    for (const piece& p : whole) {
        back += p.text;
        if (p.kind == pieceKind::sentenceEnd) {
            require(p.text.empty() && open);
            open = false;
            continue;
        }
        require(!p.text.empty());
        if (p.kind == pieceKind::word) require(p.text.size() <= tokeniser::longestWord);
        if (p.kind != pieceKind::space) open = true;
    }
    require(back == text);
    require(!open);  // the input's end ends the sentence
    require(cut(text, mode, language, chunk) == whole);
    return 0;
}
