#pragma once
// CRowFilter: the words of the list's filter field and the test of a row
// against them. A row matches when every word occurs, ignoring case, in one
// of its texts (its columns or its packet's decoded text); no words match
// every row. The texts are single-byte (Latin-1) characters, as the lists
// show them; case is folded for the Latin-1 letters.

#include <string>
#include <string_view>
#include <vector>

class CRowFilter {
public:
    // The words of text, separated by white space. A word with a character
    // outside Latin-1 (the texts can hold none) makes the filter match no row.
    void SetText(std::u32string_view text);
    bool IsEmpty() const { return m_words.empty() && !m_impossible; }
    const std::vector<std::string>& Words() const { return m_words; }

    // texts: the row's texts, each already folded (Fold).
    bool Matches(const std::vector<std::string_view>& texts) const;

    // Lower case of the Latin-1 letters; other bytes unchanged.
    static std::string Fold(std::string_view text);

private:
    std::vector<std::string> m_words;
    bool m_impossible = false;
};
