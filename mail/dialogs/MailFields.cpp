#include "mail/dialogs/MailFields.h"

#include "ui/ComboHelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

constexpr int kBodyTypeValues[] = {0x50, 0x20, 0x0E};
constexpr int kServTypeValues[] = {0, 2, 4, 10};

} // namespace


void FillBodyTypeList(QComboBox* list, int selectValue)
{
    list->clear();
    ComboAddStrings(list, {"IA5TEXT ia5", "IA5TEXT ita2", "Bilaterally Defined(binary data)"},
                    kBodyTypeValues, selectValue);
}

void FillServiceTypeList(QComboBox* list, int selectValue)
{
    // Already in the order a sorted list shows them: the blank before a
    // one-digit number sorts ahead of "10".
    list->clear();
    ComboAddStrings(list,
                    {" 0: Normal priority, no ack expected", " 2: Normal priority, ack delivery to Gwy",
                     " 4: Normal priority, ack deliver to recipient",
                     "10: Special delivery priority, no ack expected"},
                    kServTypeValues, selectValue);
}

QLineEdit* MakeByteEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMaxLength(3);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    const QFontMetrics fm(edit->font());
    edit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("00000")) + 16);
    return edit;
}

QLineEdit* MakeRefNumField(QWidget* parent, uint8_t shownRef)
{
    auto* edit = new QLineEdit(QString::number(shownRef), parent);
    SetControlId(edit, kIdRefNum);
    edit->setReadOnly(true);
    // Shown for reference only: reachable by the mouse to copy it, but not a
    // stop on the way through the fields.
    edit->setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics fm(edit->font());
    edit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("00000")) + 16);
    return edit;
}

QPushButton* MakeBrowseButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    SetControlId(button, kIdBrowse);
    button->setAutoDefault(false);
    const QFontMetrics fm(button->font());
    button->setFixedWidth(std::max(fm.horizontalAdvance(QStringLiteral("...")) + 20, fm.height() * 2));
    return button;
}

QWidget* MakeOkCancelRow(QDialog* dialog, QPushButton** okOut)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kIdOk);
    SetControlId(cancel, kIdCancel);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (okOut)
        *okOut = ok;
    return buttons;
}

void SetTabChain(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

std::string ToSingleByte(const QString& text) { return text.toLatin1().toStdString(); }

QString FromSingleByte(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocalPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
