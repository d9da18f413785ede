#pragma once
// A copy of a text in a heap block of exactly its size, with no terminator
// after it, so that the address sanitizer reports any read past its end.

#include <cstring>
#include <memory>
#include <string_view>

class ExactText {
public:
    explicit ExactText(std::string_view text) : m_size(text.size()), m_bytes(new char[text.size()])
    {
        if (m_size)
            std::memcpy(m_bytes.get(), text.data(), m_size);
    }
    std::string_view view() const { return {m_bytes.get(), m_size}; }
    operator std::string_view() const { return view(); }

private:
    size_t m_size;
    std::unique_ptr<char[]> m_bytes;
};
