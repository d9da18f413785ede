// The standard entry checks: the texts, the bounds, the focus.

#include "ui/widgets/DialogChecks.h"

#include "WarningLog.h"

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class DialogChecksTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so a warning from one row
    // cannot satisfy or spoil the check of the next.
    void init() { m_warnings.texts.clear(); }

    void integerField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::newRow("lowest") << "0" << true << 0;
        QTest::newRow("highest with blanks") << " 15 " << true << 15;
        QTest::newRow("one above") << "16" << false << 0;
        QTest::newRow("negative") << "-1" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("not a number") << "1a" << false << 0;
        // Twenty digits exceed even an unsigned 64-bit integer, so the text has to be refused by
        // the conversion itself and not just by the bounds.
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
    }
    void integerField()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        QDialog dlg;
        auto* other = new QLineEdit(&dlg);
        auto* field = new QLineEdit(&dlg);
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(other);
        layout->addWidget(field);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The focus starts on the other field; otherwise the focus check after a refusal would
        // pass without ReadIntField moving anything.
        other->setFocus();
        field->setText(text);
        // A value outside 0 to 15, so a refused read that still wrote its output would be noticed.
        int read = -7;
        QCOMPARE(ReadIntField(field, 0, 15, read), accepted);
        if (accepted) {
            QCOMPARE(read, value);
            QVERIFY(m_warnings.texts.isEmpty());
        } else {
            QCOMPARE(read, -7);
            QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 0 and 15."});
            QTRY_VERIFY(field->hasFocus());
        }
    }

    void textField()
    {
        QLineEdit field;
        // One character over the limit, set by the program before LimitTyping is in force, so it
        // is the read that has to refuse it.
        field.setText(QString(81, 'x'));
        QString value;
        QVERIFY(!ReadTextField(&field, 80, value));
        QCOMPARE(m_warnings.texts, QStringList{"Please enter no more than 80 characters."});
        LimitTyping(&field, 80);
        field.clear();
        // Typing 81 keys leaves 80 characters: the last key has no effect.
        QTest::keyClicks(&field, QString(81, 'y'));
        QCOMPARE(field.text().size(), 80);
        QVERIFY(ReadTextField(&field, 80, value));
        QCOMPARE(value, QString(80, 'y'));
    }

private:
    CWarningLog m_warnings;
};

QTEST_MAIN(DialogChecksTest)
#include "test_dialog_checks.moc"
