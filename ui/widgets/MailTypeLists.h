#pragma once
// The two lists of how a mail goes out, as the parameter sheet's defaults and
// the composition dialogs offer them. Each item carries its value.

class QComboBox;

// "IA5TEXT ia5" 0x50, "IA5TEXT ita2" 0x20, "Bilaterally Defined(binary
// data)" 0x0E. Replaces what the list held and selects the item of
// selectValue, or nothing when it is not in the list.
void FillBodyTypeList(QComboBox* list, int selectValue);
// The four service types a report can be given, 0, 2, 4 and 10, in their
// sorted order; selects as FillBodyTypeList does.
void FillServiceTypeList(QComboBox* list, int selectValue);
