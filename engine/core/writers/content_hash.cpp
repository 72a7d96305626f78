/*
 * Computes a 64-bit hash over four 8-byte lanes. Add buffers bytes until a 32-byte block is full,
 * and Block steps each lane with one word of it. Value pads the partial tail with zeros and steps
 * it in on copies of the lanes. It then folds the total length and each lane through Mix. Because
 * Value works on copies, more bytes may be added afterwards.
 */
#include "writers/content_hash.h"

#include <algorithm>
#include <cstring>

namespace tenvik::writers {

namespace {

constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;

uint64_t Word(const unsigned char* bytes) {
  uint64_t word = 0;
  // Words are loaded in the machine's byte order, so values can differ between little- and
  // big-endian machines.
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

uint64_t Rotate(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// One-to-one in `lane` for a given word, and in the word for a given lane.
uint64_t Step(uint64_t lane, uint64_t word) { return Rotate((lane ^ word) * kOdd, 29); }

uint64_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDull;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ull;
  return value ^ (value >> 33);
}

}  // namespace

void ContentHash::Block(const unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) lanes_[i] = Step(lanes_[i], Word(bytes + 8 * i));
}

void ContentHash::Add(std::string_view bytes) {
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  total_ += size;
  // The buffered partial block is filled first, so bytes enter in order. If it is still short,
  // nothing more is hashed yet.
  if (pending_size_ > 0) {
    const size_t taken = std::min(size, kBlock - pending_size_);
    std::memcpy(pending_ + pending_size_, data, taken);
    pending_size_ += taken;
    data += taken;
    size -= taken;
    if (pending_size_ < kBlock) return;
    Block(pending_);
    pending_size_ = 0;
  }
  for (; size >= kBlock; data += kBlock, size -= kBlock) Block(data);
  std::memcpy(pending_, data, size);
  pending_size_ = size;
}

uint64_t ContentHash::Value() const {
  uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
  unsigned char tail[kBlock] = {};
  std::memcpy(tail, pending_, pending_size_);
  // A tail block is stepped in even when nothing is pending. For example, 32 bytes give one full
  // block plus an all-zero tail.
  for (int i = 0; i < 4; ++i) lanes[i] = Step(lanes[i], Word(tail + 8 * i));
  // The length tells a tail of zero bytes from none.
  uint64_t value = Mix(total_ ^ kOdd);
  for (const uint64_t lane : lanes) value = Mix(value ^ lane);
  return value;
}

uint64_t HashOf(std::string_view bytes) {
  ContentHash hash;
  hash.Add(bytes);
  return hash.Value();
}

}  // namespace tenvik::writers
