/*
 * Turns the filter field's text into folded search words and tests rows by plain substring search.
 * SetText folds the words once, and Matches compares bytes as they stand, so a row's texts must go
 * through Fold first.
 */
#include "ui/lists/RowFilter.h"

namespace {

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0xA0 ||
           c == 0x3000;
}

char FoldByte(unsigned char b)
{
    // 0xD7, the multiplication sign, sits among the capitals but has no lower case; adding 0x20
    // would turn it into the division sign 0xF7.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    return static_cast<char>(b);
}

} // namespace

std::string CRowFilter::Fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldByte(static_cast<unsigned char>(c));
    return folded;
}

void CRowFilter::SetText(std::u32string_view text)
{
    m_words.clear();
    m_impossible = false;
    std::string word;
    bool wordImpossible = false;
    const auto endWord = [&] {
        if (wordImpossible)
            m_impossible = true;
        else if (!word.empty())
            m_words.push_back(Fold(word));
        word.clear();
        wordImpossible = false;
    };
    for (char32_t c : text) {
        if (IsSpace(c))
            endWord();
        else if (c > 0xFF)
            wordImpossible = true;
        else
            word += static_cast<char>(c);
    }
    // The last word has no white space after it to close it.
    endWord();
}

bool CRowFilter::Matches(const std::vector<std::string_view>& texts) const
{
    if (m_impossible)
        return false;
    for (const std::string& word : m_words) {
        bool found = false;
        for (std::string_view text : texts) {
            if (text.find(word) != std::string_view::npos) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
