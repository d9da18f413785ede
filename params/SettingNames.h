#pragma once
// Display names of the codes held by the monitor settings: the items a
// condition transmits, the condition codes of appointed-time and interval
// conditions, and the trigger codes of the digital I/O triggers.

// Items 1 ... 8 ("Current Position" ... "Current Analog Port Status"); "" otherwise.
const char* TxDataItemName(int item);
// What a condition transmits when no item is selected.
extern const char kNoDataText[];

constexpr int kConditionCodeCount = 31;
// Codes 0 ... 30 ("No condition", "B", "(NOT)B", ... "(NOT)C and E"); "" otherwise.
// B, C, D and E stand for the detections named by kDetectionLegendText.
const char* ConditionName(int code);
extern const char kDetectionLegendText[];

constexpr int kTriggerCodeCount = 4;
// Codes 0 ... 3 ("Off", "On low to high", "On high to low", "On any change"); "" otherwise.
const char* TriggerName(int code);
