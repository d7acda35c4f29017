// A 64-bit FNV-1a hash over the exact bits of the values fed to it, in the
// order they come: two runs of a level that end a frame with the same hash
// hold the same state, bit for bit. Floats go in by their bit pattern, so
// -0 and 0 differ and a NaN is whatever NaN it is.
//
//   StateHash h;
//   h.Add(body->GetPosition().x);
//   h.Add(hero->getTag());
//   uint64_t value = h.Value();
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class StateHash {
public:
    void Add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        AddBytes(bits, sizeof bits);
    }
    void Add(int value) { AddBytes(static_cast<uint32_t>(value), sizeof(uint32_t)); }
    void Add(bool value) { AddBytes(value ? 1u : 0u, 1); }
    void Add(const std::string& text) {
        Add(static_cast<int>(text.size()));
        for (unsigned char c : text) AddByte(c);
    }
    uint64_t Value() const { return m_value; }

private:
    // Little-endian, so the hash is the same on every machine.
    void AddBytes(uint32_t bits, size_t count) {
        for (size_t i = 0; i < count; ++i) AddByte(static_cast<unsigned char>(bits >> (8 * i)));
    }
    void AddByte(unsigned char byte) {
        m_value ^= byte;
        m_value *= 0x100000001b3ull;
    }

    uint64_t m_value = 0xcbf29ce484222325ull;
};
