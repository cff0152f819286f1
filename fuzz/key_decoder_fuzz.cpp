// The key decoder fed any bytes, in reads and with pauses that the input
// chooses. The input: a byte whose low two bits choose the encoding of the
// characters typed (UTF-8, ASCII, ISO-8859-1, ISO-8859-15) and whose bit 2
// has the terminal's answers awaited from the start, then a run of
// chunks: a header byte whose low six bits give the chunk's length and whose
// bit 6 asks for a pause after it, then that many bytes for the decoder.
//
// Rules: nothing crashes; no more than maxHeld bytes are ever kept, nor more
// than maxAnswers answers; every
// press is well formed (a character 1..255, or an extended code 1..255,
// Break never coming from a terminal); nothing waits after a pause but the
// start of an awaited answer, and nothing at all once answers are no longer
// awaited; the presses are the same whether the
// bytes come in the chosen reads or one byte at a time, with the pauses in
// the same places; and they are the same as for all bytes in one read when
// no pause came while a sequence was waiting for more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "codec/key_decoder.h"

namespace {

using clc::KeyDecoder;
using clc::KeyKind;
using clc::KeyPress;
using clc::fuzz::require;

struct Chunk {
    std::string_view bytes;
    bool pauseAfter;
};

std::vector<Chunk> chunksOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t header = data[at++];
        const std::size_t length = std::min<std::size_t>(header & 0x3Fu, size - at);
        chunks.push_back({std::string_view(reinterpret_cast<const char*>(data + at), length),
                          (header & 0x40u) != 0});
        at += length;
    }
    return chunks;
}

void checkPresses(const std::vector<KeyPress>& presses) {
    for (const KeyPress& press : presses) {
        require(press.kind == KeyKind::Character || press.kind == KeyKind::Extended,
                "a press is a character or an extended key");
        require(press.code >= 1 && press.code <= 255, "a press's code is 1..255");
    }
}

void feedChecked(KeyDecoder& decoder, std::string_view bytes, std::vector<KeyPress>& out) {
    decoder.feed(bytes, out);
    require(decoder.held() <= KeyDecoder::maxHeld, "the decoder keeps at most maxHeld bytes");
}

void pauseChecked(KeyDecoder& decoder, std::vector<KeyPress>& out) {
    decoder.timeout(out);
    require(!decoder.pending() || decoder.answersExpected(),
            "nothing waits after a pause but an awaited answer");
}

// The end: no answer is awaited any more, and whatever waits is taken.
void endChecked(KeyDecoder& decoder, std::vector<KeyPress>& out) {
    decoder.expectAnswers(false);
    decoder.timeout(out);
    require(!decoder.pending(), "nothing waits after a pause");
    require(decoder.takeAnswers().size() <= KeyDecoder::maxAnswers, "at most maxAnswers kept");
}

constexpr clc::GlyphEncoding encodings[] = {clc::GlyphEncoding::Utf8, clc::GlyphEncoding::Ascii,
                                            clc::GlyphEncoding::Latin1, clc::GlyphEncoding::Latin9};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const clc::GlyphEncoding encoding = encodings[data[0] & 3];
    const bool answersAwaited = (data[0] & 4) != 0;
    const std::vector<Chunk> chunks = chunksOf(data + 1, size - 1);
    const auto decoder = [encoding, answersAwaited] {
        KeyDecoder made;
        made.setEncoding(encoding);
        made.expectAnswers(answersAwaited);
        return made;
    };

    // In the chosen reads, pausing where the input asks.
    KeyDecoder split = decoder();
    std::vector<KeyPress> splitPresses;
    bool pauseCutASequence = false;
    for (const Chunk& chunk : chunks) {
        feedChecked(split, chunk.bytes, splitPresses);
        if (chunk.pauseAfter) {
            pauseCutASequence = pauseCutASequence || split.pending();
            pauseChecked(split, splitPresses);
        }
    }
    endChecked(split, splitPresses);
    checkPresses(splitPresses);

    // One byte at a time, the pauses in the same places.
    KeyDecoder bytewise = decoder();
    std::vector<KeyPress> bytewisePresses;
    std::string all;
    for (const Chunk& chunk : chunks) {
        for (char byte : chunk.bytes)
            feedChecked(bytewise, std::string_view(&byte, 1), bytewisePresses);
        if (chunk.pauseAfter) bytewise.timeout(bytewisePresses);
        all += chunk.bytes;
    }
    endChecked(bytewise, bytewisePresses);
    require(bytewisePresses == splitPresses, "the same presses whatever the reads");

    // In one read: the pauses matter only where they ended a waiting sequence.
    if (!pauseCutASequence) {
        KeyDecoder whole = decoder();
        std::vector<KeyPress> wholePresses;
        feedChecked(whole, all, wholePresses);
        endChecked(whole, wholePresses);
        require(wholePresses == splitPresses, "the same presses in one read as in many");
    }
    return 0;
}
