// The savegame coder: a small LZ77 scheme with a window of 510 positions whose tokens are bit
// fields packed into 32-bit little-endian words, behind a signed 32-bit size word. Data that does
// not pack smaller is kept in the stored form: a negative size word and the bytes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

// Packs n bytes into output, which must hold n + 4 bytes. Returns the number of bytes written:
// the packed size, or n + 4 for the stored form. One packing at a time: a large input is parsed
// in pieces on the packer's own threads (made on the first such packing and kept), with the
// same bytes as on one thread. Throws std::bad_alloc when its window tables cannot be had.
std::uint32_t CompressSavegame(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n);

// CompressSavegame with the input parsed in the given number of pieces (at most n - 2 are used;
// 0 or 1 parses it on the calling thread alone), whatever its size: the bytes are the same for
// every number of pieces.
std::uint32_t CompressSavegameInPieces(const std::uint8_t* input, std::uint8_t* output, std::uint32_t n,
                                       unsigned pieces);

// Gives back the window tables and the pieces' buffers that the packer keeps from one packing to
// the next (its threads stay); the next packing makes them anew, with the same bytes.
void ReleasePackerBuffers();

// The most bytes that a packed stream of inputSize bytes can unpack to.
std::uint64_t SavegameMostUnpacked(std::size_t inputSize);

// The number of bytes a packed stream unpacks to (the size word, or its negation for the stored
// form). Throws CLoadExeption when the stream is shorter than its size word, when the stored
// form claims more bytes than follow, or when the packed form claims more than its bytes can
// hold.
std::uint32_t SavegameUnpackedSize(const std::uint8_t* input, std::size_t inputSize);

// Unpacks a packed stream of inputSize bytes into output (capacity bytes). Returns the number of
// bytes produced. Every read and write is bounded: a stream that ends early, a size above the
// capacity, a back reference before the start of the output or a match that runs past the size
// throws CLoadExeption, and nothing beyond the capacity is ever written.
std::uint32_t DecompressSavegame(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                 std::size_t capacity);
