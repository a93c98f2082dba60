#include "text/textOutput.h"

#include <istream>
#include <ostream>

namespace brantle {

bool parseTextFormat(std::string_view name, textFormat& format) {
    if (name == "tsv")
        format = textFormat::tsv;
    else if (name == "vertical")
        format = textFormat::vertical;
    else if (name == "inline")
        format = textFormat::inlined;
    else
        return false;
    return true;
}

textWriter::textWriter(std::ostream& out, const lemmaSource& lemmas, textFormat format, caseSettings casing,
                       const taggedLemmaSource* tagged)
    : out_(out), lemmas_(lemmas, casing), tagged_(tagged && *tagged ? tagged : nullptr), format_(format) {}

void textWriter::piece(const textPiece& p) {
    switch (p.kind) {
        case pieceKind::word:
            token(p.text, true);
            break;
        case pieceKind::other:
            token(p.text, false);
            break;
        case pieceKind::space:
            if (format_ == textFormat::inlined) out_ << p.text;
            break;
        case pieceKind::sentenceEnd:
            // sentenceOpen_ is set in the vertical format alone, when a token writes "<s>", so
            // each "</s>" has its partner.
            if (format_ == textFormat::vertical && sentenceOpen_) out_ << "</s>\n";
            sentenceOpen_ = false;
            // The empty line is put off until the next token, so that none follows the last
            // sentence.
            sentenceDone_ = true;
            sentenceStart_ = true;
            break;
    }
}

void textWriter::lemmasOf(std::string_view word) {
    found_.clear();
    if (tagged_)
        (*tagged_)(word, {}, sentenceStart_, found_);
    else
        lemmas_(word, sentenceStart_, found_);
    sentenceStart_ = false;
    if (found_.empty()) found_.emplace_back(word);
}

void textWriter::token(std::string_view text, bool isWord) {
    switch (format_) {
        case textFormat::tsv:
            if (sentenceDone_) out_ << '\n';
            sentenceDone_ = false;
            out_ << text;
            if (isWord) {
                lemmasOf(text);
                for (const std::string& l : found_) out_ << '\t' << l;
            } else {
                out_ << '\t' << text;
            }
            out_ << '\n';
            break;
        case textFormat::vertical:
            if (!sentenceOpen_) out_ << "<s>\n";
            sentenceOpen_ = true;
            out_ << text << '\t';
            if (isWord) {
                lemmasOf(text);
                // The lemmas "see" and "saw" of the word "saw" come out as "see|saw", with no bar
                // before the first.
                for (size_t k = 0; k < found_.size(); ++k) out_ << (k ? "|" : "") << found_[k];
            } else {
                out_ << text;
            }
            out_ << '\n';
            break;
        case textFormat::inlined:
            out_ << text;
            if (isWord) {
                lemmasOf(text);
                out_ << '/';
                for (size_t k = 0; k < found_.size(); ++k) out_ << (k ? "|" : "") << found_[k];
            }
            break;
    }
}

void lemmatiseText(std::istream& in, std::ostream& out, const lemmaSource& lemmas, const textOptions& options) {
    textWriter writer(out, lemmas, options.format, options.casing, &options.tagged);
    tokeniser cutter(options.mode, [&writer](const textPiece& p) { writer.piece(p); }, options.language);
    constexpr size_t chunkSize = 1 << 16;
    std::string chunk(chunkSize, '\0');
    std::streambuf* source = in.rdbuf();
    while (source) {
        size_t got = 0;
        bool ended = false;
        if (options.flushEachLine) {
            // Up to a line feed, so that every line is answered before the next is read.
            while (got < chunkSize) {
                const int c = source->sbumpc();
                if (c == std::char_traits<char>::eof()) {
                    ended = true;
                    break;
                }
                chunk[got++] = static_cast<char>(c);
                if (c == '\n') break;
            }
        } else {
            got = static_cast<size_t>(source->sgetn(chunk.data(), static_cast<std::streamsize>(chunkSize)));
            ended = got == 0;  // short reads (pipes) are no end
        }
        cutter.feed(std::string_view(chunk.data(), got));
        if (options.flushEachLine) {
            cutter.settle();  // the line's end ends what waits for more
            out.flush();
        }
        if (ended) break;
    }
    cutter.finish();
    out.flush();
}

}  // namespace brantle
