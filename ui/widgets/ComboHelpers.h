#pragma once
// Helpers for the drop-down lists of the dialogs. Every item carries an
// integer value beside its text (its item data); the dialogs fill a list with
// texts and values, select by value and read the chosen value back.
//
// A value of -1 is the list's error value: ComboGetValue treats an item that
// carries it like no selection.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>

class QComboBox;

// The text of one entry of a range, by its index (a string id, a zone index,
// a condition code...).
using ComboTextLookup = std::function<QString(int index)>;

// Adds the texts in order, the i-th carrying values[i] (count = the number of
// texts; values must hold at least as many), then selects the item whose
// value equals selectValue, or nothing when none does.
void ComboAddStrings(QComboBox* list, const QStringList& texts, std::span<const int> values,
                     int selectValue);
// The same with the texts of first, first + 1, ... (count of them).
void ComboAddStrings(QComboBox* list, int first, std::span<const int> values,
                     const ComboTextLookup& text, int selectValue);

// Adds the texts of first .. last, carrying the consecutive values firstValue,
// firstValue + 1, ...; a range with last < first adds nothing. Then selects as
// ComboAddStrings does.
void ComboAddStringRange(QComboBox* list, int first, int last, const ComboTextLookup& text,
                         int firstValue, int selectValue);
// The same with the texts given in order.
void ComboAddStringRange(QComboBox* list, const QStringList& texts, int firstValue,
                         int selectValue);

// False when nothing is selected or the selected item carries -1; otherwise
// stores its value and returns true. The byte form keeps the low 8 bits.
bool ComboGetValue(const QComboBox* list, int& value);
bool ComboGetValue(const QComboBox* list, uint8_t& value);

// Selects the first item carrying the value (the byte form compares the low
// 8 bits). False, leaving the selection as it was, when none does.
bool ComboSelectValue(QComboBox* list, int value);
bool ComboSelectValue(QComboBox* list, uint8_t value);
