/*
 * Fills combo boxes with text and integer pairs and maps between an item's value and its position.
 * The filling functions append to what the list already holds and then select by value over the
 * whole list, while the ComboSelectValue functions move the selection only on a match. Reading
 * goes through ItemValue, so an item without a usable integer counts as no selection.
 */
#include "ui/widgets/ComboHelpers.h"

#include <QComboBox>
#include <QVariant>

namespace {

constexpr int kErrorValue = -1;

int ItemValue(const QComboBox* list, int index)
{
    bool ok = false;
    const int value = list->itemData(index).toInt(&ok);
    return ok ? value : kErrorValue;
}

// Selects the first item carrying the value, or nothing. A freshly filled
// list selects its first item on its own, so the selection is always set.
void SelectOrClear(QComboBox* list, int value)
{
    // findData returns -1 for a missing value, and setting index -1 clears the selection.
    list->setCurrentIndex(list->findData(value));
}

int FindLowByte(const QComboBox* list, uint8_t value)
{
    for (int i = 0; i < list->count(); ++i) {
        // Only the low bytes are compared: an item carrying 261 matches 5.
        if (static_cast<uint8_t>(ItemValue(list, i)) == value)
            return i;
    }
    return -1;
}

} // namespace

void ComboAddStrings(QComboBox* list, const QStringList& texts, std::span<const int> values,
                     int selectValue)
{
    // The shorter of the two decides, so values is not read past its end.
    const qsizetype count = std::min<qsizetype>(texts.size(), static_cast<qsizetype>(values.size()));
    for (qsizetype i = 0; i < count; ++i)
        list->addItem(texts[i], values[static_cast<size_t>(i)]);
    SelectOrClear(list, selectValue);
}

void ComboAddStrings(QComboBox* list, int first, std::span<const int> values,
                     const ComboTextLookup& text, int selectValue)
{
    for (size_t i = 0; i < values.size(); ++i)
        list->addItem(text(first + static_cast<int>(i)), values[i]);
    SelectOrClear(list, selectValue);
}

void ComboAddStringRange(QComboBox* list, int first, int last, const ComboTextLookup& text,
                         int firstValue, int selectValue)
{
    // With first 10, last 12 and firstValue 0, the items carry 0, 1 and 2.
    for (int index = first; index <= last; ++index)
        list->addItem(text(index), firstValue + (index - first));
    SelectOrClear(list, selectValue);
}

void ComboAddStringRange(QComboBox* list, const QStringList& texts, int firstValue,
                         int selectValue)
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        list->addItem(texts[i], firstValue + static_cast<int>(i));
    SelectOrClear(list, selectValue);
}

bool ComboGetValue(const QComboBox* list, int& value)
{
    const int index = list->currentIndex();
    if (index < 0)
        return false;
    const int itemValue = ItemValue(list, index);
    if (itemValue == kErrorValue)
        return false;
    value = itemValue;
    return true;
}

bool ComboGetValue(const QComboBox* list, uint8_t& value)
{
    int full = 0;
    if (!ComboGetValue(list, full))
        return false;
    // The error check has already run on the full integer, so a value of 255 is read as 255 and
    // not taken for -1.
    value = static_cast<uint8_t>(full);
    return true;
}

bool ComboSelectValue(QComboBox* list, int value)
{
    const int index = list->findData(value);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

bool ComboSelectValue(QComboBox* list, uint8_t value)
{
    const int index = FindLowByte(list, value);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}
