/*
 * Checks the functions that fill a QComboBox with texts paired with integers, select an entry by
 * its integer and read the selected integer back. Each test builds its own lists, so nothing
 * carries over from one to the next. Results are read partly through the helpers and partly from
 * the QComboBox itself, which shows both the stored entries and the current row.
 */
#include "ui/widgets/ComboHelpers.h"

#include <QComboBox>
#include <QtTest>

class ComboHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void addStringsKeepsOrderAndSelectsByValue();
    void addStringsWithoutMatchSelectsNothing();
    void addStringRangeGivesConsecutiveValues();
    void emptyRangeAddsNothing();
    void getValueRefusesNoSelectionAndErrorValue();
    void byteFormsUseLowEightBits();
    void selectValueWithoutMatchKeepsSelection();
};

void ComboHelpersTest::addStringsKeepsOrderAndSelectsByValue()
{
    QComboBox list;
    const int values[] = {2, 1, 0};
    // The last argument is a value to select, not a row: 0 belongs to "None", so row 2 becomes
    // current.
    ComboAddStrings(&list, {"Even", "Odd", "None"}, values, 0);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(0), QString("Even"));
    QCOMPARE(list.itemText(2), QString("None"));
    QCOMPARE(list.currentIndex(), 2);
    // -5 is not in the list, so a getter that returned true without writing would be caught.
    int value = -5;
    QVERIFY(ComboGetValue(&list, value));
    QCOMPARE(value, 0);

    // The id form asks the lookup for first, first + 1, ...
    QComboBox byId;
    const int ids[] = {10, 20};
    ComboAddStrings(&byId, 62046, ids, [](int id) { return QString::number(id); }, 20);
    QCOMPARE(byId.itemText(0), QString("62046"));
    QCOMPARE(byId.itemText(1), QString("62047"));
    QCOMPARE(byId.currentIndex(), 1);
}

void ComboHelpersTest::addStringsWithoutMatchSelectsNothing()
{
    // A freshly filled list would select its first item on its own.
    QComboBox list;
    const int values[] = {300, 600, 9600};
    ComboAddStrings(&list, {"300", "600", "9600"}, values, 19200);
    QCOMPARE(list.currentIndex(), -1);
    int value = 0;
    QVERIFY(!ComboGetValue(&list, value));
}

void ComboHelpersTest::addStringRangeGivesConsecutiveValues()
{
    QComboBox list;
    // Both ends of the id range count: 62159 - 62112 + 1 = 48 items. Values start at 0, so value
    // 41 sits in row 41 with id 62112 + 41 = 62153.
    ComboAddStringRange(&list, 62112, 62159, [](int id) { return QString::number(id); }, 0, 41);
    QCOMPARE(list.count(), 48);
    QCOMPARE(list.currentIndex(), 41);
    QCOMPARE(list.currentText(), QString("62153"));
    QCOMPARE(list.itemData(47).toInt(), 47);

    QComboBox texts;
    // With a first value of 5 the texts get 5, 6 and 7, so selecting 6 picks row 1.
    ComboAddStringRange(&texts, {"Off", "On low to high", "On high to low"}, 5, 6);
    QCOMPARE(texts.currentText(), QString("On low to high"));
}

void ComboHelpersTest::emptyRangeAddsNothing()
{
    QComboBox list;
    int calls = 0;
    // A last id below the first means an empty range, and the lookup must not run even once.
    ComboAddStringRange(&list, 10, 9, [&](int) { ++calls; return QString(); }, 0, 0);
    QCOMPARE(list.count(), 0);
    QCOMPARE(calls, 0);
}

void ComboHelpersTest::getValueRefusesNoSelectionAndErrorValue()
{
    QComboBox list;
    int value = 7;
    QVERIFY(!ComboGetValue(&list, value));
    const int values[] = {-1, 3};
    // -1 can be selected like another value, yet the getter refuses it and leaves the caller's 7
    // untouched.
    ComboAddStrings(&list, {"broken", "three"}, values, -1);
    QCOMPARE(list.currentIndex(), 0);
    QVERIFY(!ComboGetValue(&list, value));
    QCOMPARE(value, 7);
}

void ComboHelpersTest::byteFormsUseLowEightBits()
{
    QComboBox list;
    const int values[] = {0x105, 0x07};
    ComboAddStrings(&list, {"a", "b"}, values, 0x07);
    uint8_t byte = 0;
    // The low eight bits of 0x105 are 0x05, so the byte form matches row 0 and moves the selection
    // away from row 1.
    QVERIFY(ComboSelectValue(&list, static_cast<uint8_t>(0x05)));
    QCOMPARE(list.currentIndex(), 0);
    QVERIFY(ComboGetValue(&list, byte));
    QCOMPARE(byte, uint8_t(0x05));
    // The int form compares all bits.
    QVERIFY(!ComboSelectValue(&list, 0x05));
}

void ComboHelpersTest::selectValueWithoutMatchKeepsSelection()
{
    QComboBox list;
    const int values[] = {7, 8};
    ComboAddStrings(&list, {"7", "8"}, values, 8);
    QVERIFY(!ComboSelectValue(&list, 9));
    QVERIFY(!ComboSelectValue(&list, static_cast<uint8_t>(9)));
    QCOMPARE(list.currentIndex(), 1);
}

QTEST_MAIN(ComboHelpersTest)
#include "test_combo_helpers.moc"
