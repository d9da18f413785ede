/*
 * Keeps the recipient list on screen, the rows behind it and the enabled state of the controls in
 * step. The constructor builds and seeds the widgets and then connects the signals; from there the
 * slots make their change and call ApplyRules, which works the states out afresh. Typed values
 * reach the members through ReadFields, which OnAdd and accept both call first. Row i of the list
 * is element i of m_rows, so adding and deleting must touch both. accept fills a copy of the
 * record, and m_message takes it over only once the body has loaded.
 */
#include "mail/dialogs/MessageDlg.h"

#include "document/DocumentUi.h"
#include "mail/dialogs/LimitedTextEdit.h"
#include "mail/dialogs/MailFields.h"
#include "mail/dialogs/MessageDetailDlg.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/MailTypeLists.h"
#include "ui/widgets/SpinButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by the arrows and by the check in ReadFields. The edit itself accepts three digits, so 16
// can be typed but is refused when it is read.
constexpr int kMaxIndicator = 15;

// The order must match the header labels set in the constructor.
enum Column { kColumnIdentify, kColumnIndicator, kColumnAddress };

QRadioButton* MakeRadio(const char* text, int id, QWidget* parent)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    return button;
}

QPushButton* MakeButton(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    // Enter belongs to OK, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

// The list shows nothing selected when the value is not one of its items.
void SelectOrNone(QComboBox* list, int value) { list->setCurrentIndex(list->findData(value)); }

} // namespace

// The dialog opens with an empty recipient list: recipients already encoded in the record are not
// turned back into rows. The indicator starts from the record's defaultOrInd.
CMessageDlg::CMessageDlg(const ComposedMessage& message, CDocumentUi& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_message(message), m_indicator(message.defaultOrInd)
{
    setWindowTitle(QStringLiteral("Message"));

    m_default = new QCheckBox(QStringLiteral("&Default"), this);
    SetControlId(m_default, kIdDefault);

    m_subjectEdit = new QLineEdit(this);
    SetControlId(m_subjectEdit, kIdSubject);
    LimitTyping(m_subjectEdit, static_cast<int>(kMaxSubject));
    auto* subjectLabel = new QLabel(QStringLiteral("&Subject :"), this);
    subjectLabel->setBuddy(m_subjectEdit);

    // The recipients: what the next one is (an indicator or an address) and
    // its class, the buttons, and the list.
    auto* recipientBox = new QGroupBox(this);
    auto* toLabel = new QLabel(QStringLiteral("To :"), recipientBox);
    // This radio and the "Address" one share a parent and belong to no button group, so Qt's
    // auto-exclusion is what lets only one of them be checked.
    m_indicatorKind = MakeRadio("&Indicator", kIdIndicatorKind, recipientBox);
    m_indicatorEdit = MakeByteEdit(recipientBox, kIdIndicator);
    m_indicatorArrows = MakeUpDown(recipientBox, m_indicatorEdit, kMaxIndicator);
    m_addressKind = MakeRadio("Addr&ess", kIdAddressKind, recipientBox);
    m_addressEdit = new QLineEdit(recipientBox);
    SetControlId(m_addressEdit, kIdAddress);
    LimitTyping(m_addressEdit, static_cast<int>(kMaxAddressLength));
    // An address is printable ASCII: a byte of its own could otherwise read
    // as the end of the address (0x00, 0x80, 0x90) or as an indicator.
    m_addressEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), m_addressEdit));
    // The filter sees a key press before the line edit does, which lets eventFilter use up Enter
    // before it reaches the dialog's default button.
    m_addressEdit->installEventFilter(this);

    auto* identifyBox = new QGroupBox(QStringLiteral("Identify"), recipientBox);
    m_primary = MakeRadio("&Primary", kIdPrimary, identifyBox);
    m_copied = MakeRadio("&Copied", kIdCopied, identifyBox);
    m_blind = MakeRadio("&Blind", kIdBlind, identifyBox);
    // The ids are the RecipientClass values themselves, so CurrentClass can cast the checked id
    // straight back.
    m_classGroup = new QButtonGroup(this);
    m_classGroup->addButton(m_primary, static_cast<int>(RecipientClass::Primary));
    m_classGroup->addButton(m_copied, static_cast<int>(RecipientClass::Copied));
    m_classGroup->addButton(m_blind, static_cast<int>(RecipientClass::Blind));
    auto* identifyLayout = new QHBoxLayout(identifyBox);
    identifyLayout->addWidget(m_primary);
    identifyLayout->addWidget(m_copied);
    identifyLayout->addWidget(m_blind);
    identifyLayout->addStretch(1);

    m_add = MakeButton("&Add", kIdAdd, recipientBox);
    m_delete = MakeButton("De&lete", kIdDelete, recipientBox);

    m_list = new QTreeWidget(recipientBox);
    SetControlId(m_list, kIdRecipients);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Identify"), QStringLiteral("Indicator"), QStringLiteral("Address")});
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    // The list must keep the order of insertion: OnDelete uses the index of a list row as an index
    // into m_rows, and a sorted list would delete the wrong recipient.
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setSectionsMovable(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(kColumnIdentify, 80);
    m_list->setColumnWidth(kColumnIndicator, 80);
    m_list->setColumnWidth(kColumnAddress, 250);
    // Room for the seven rows.
    m_list->setMinimumHeight(m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) * 8
                                                            : fontMetrics().height() * 10);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(m_indicatorKind);
    entryRow->addLayout(EditWithArrows(m_indicatorEdit, m_indicatorArrows));
    entryRow->addSpacing(12);
    entryRow->addWidget(m_addressKind);
    entryRow->addWidget(m_addressEdit, 1);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch(1);
    buttonColumn->addWidget(m_add);
    buttonColumn->addWidget(m_delete);
    auto* recipientGrid = new QGridLayout(recipientBox);
    recipientGrid->addWidget(toLabel, 0, 0);
    recipientGrid->addLayout(entryRow, 0, 1, 1, 2);
    recipientGrid->addWidget(identifyBox, 1, 1);
    recipientGrid->addLayout(buttonColumn, 1, 2);
    recipientGrid->addWidget(m_list, 2, 0, 1, 3);
    recipientGrid->setColumnStretch(1, 1);

    // The body, typed or from a file.
    m_text = new CLimitedTextEdit(this);
    SetControlId(m_text, kIdMessageText);
    // accept passes the same limit to LoadBodyFields. A body from a file meets it only there,
    // since nothing is read when the file is chosen.
    m_text->SetLimit(static_cast<int>(kMaxMessageBody));
    m_text->setMinimumHeight(fontMetrics().height() * 6);
    auto* textLabel = new QLabel(QStringLiteral("&Message :"), this);
    textLabel->setBuddy(m_text);
    m_file = new QLineEdit(this);
    SetControlId(m_file, kIdFile);
    auto* fileLabel = new QLabel(QStringLiteral("&File :"), this);
    fileLabel->setBuddy(m_file);
    m_browse = MakeBrowseButton(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);

    auto* refBox = new QGroupBox(QStringLiteral("mha ref num"), this);
    QLineEdit* refNum = MakeRefNumField(refBox, message.shownRef);
    (new QVBoxLayout(refBox))->addWidget(refNum);
    auto* bodyTypeBox = new QGroupBox(QStringLiteral("Message Body T&ype"), this);
    m_bodyType = new QComboBox(bodyTypeBox);
    SetControlId(m_bodyType, kIdBodyType);
    m_bodyType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    (new QVBoxLayout(bodyTypeBox))->addWidget(m_bodyType);
    m_detail = MakeButton("De&tail", kIdDetail, this);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(refBox);
    bottomRow->addWidget(bodyTypeBox);
    bottomRow->addStretch(1);
    bottomRow->addWidget(m_detail, 0, Qt::AlignBottom);

    // m_ok has to be filled in before SetTabChain and ApplyRules, which both use it.
    QWidget* okCancel = MakeOkCancelRow(this, &m_ok);

    auto* grid = new QGridLayout;
    grid->addWidget(m_default, 0, 1);
    grid->addWidget(subjectLabel, 1, 0);
    grid->addWidget(m_subjectEdit, 1, 1);
    grid->addWidget(recipientBox, 2, 0, 1, 2);
    grid->addWidget(textLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(m_text, 3, 1);
    grid->addWidget(fileLabel, 4, 0);
    grid->addLayout(fileRow, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottomRow);
    layout->addWidget(okCancel);

    // Room for the list's columns and a body of some lines.
    resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 48);

    // The up-down arrows and the reference field are left out of the chain; the arrows' number can
    // be typed in the edit.
    SetTabChain({m_default, m_subjectEdit, m_indicatorKind, m_indicatorEdit, m_addressKind, m_addressEdit,
                 m_primary, m_copied, m_blind, m_add, m_delete, m_list, m_text, m_file, m_browse, m_bodyType,
                 m_detail, m_ok});

    // The fields as seeded.
    m_default->setChecked(message.useDefaults);
    m_subjectEdit->setText(FromSingleByte(message.subject));
    m_indicatorKind->setChecked(true);
    m_primary->setChecked(true);
    m_indicatorEdit->setText(QString::number(message.defaultOrInd));
    // A record that opens with "Default" ticked shows the default body type, the same one
    // OnDefaultToggled selects on a later tick.
    FillBodyTypeList(m_bodyType, message.useDefaults ? message.defaultBodyType : message.bodyType);

    // Connected after the seeding, so that filling the fields runs no slot. With these connections
    // made earlier, a record with useDefaults set would go through OnDefaultToggled while the
    // fields are still being filled.
    connect(m_default, &QCheckBox::toggled, this, &CMessageDlg::OnDefaultToggled);
    connect(m_indicatorKind, &QRadioButton::toggled, this, &CMessageDlg::ApplyRules);
    connect(m_addressKind, &QRadioButton::toggled, this, &CMessageDlg::ApplyRules);
    connect(m_addressEdit, &QLineEdit::textChanged, this, &CMessageDlg::ApplyRules);
    connect(m_text, &QPlainTextEdit::textChanged, this, &CMessageDlg::ApplyRules);
    connect(m_file, &QLineEdit::textChanged, this, &CMessageDlg::ApplyRules);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CMessageDlg::ApplyRules);
    connect(m_add, &QPushButton::clicked, this, &CMessageDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CMessageDlg::OnDelete);
    connect(m_detail, &QPushButton::clicked, this, &CMessageDlg::OnDetail);
    connect(m_browse, &QPushButton::clicked, this, &CMessageDlg::OnBrowse);

    // No signal has reached a slot yet, so the first pass over the enabling rules is made by hand.
    ApplyRules();
}

CMessageDlg::Kind CMessageDlg::CurrentKind() const
{
    // One radio is enough to ask, as the two exclude each other; "Indicator" is also the answer if
    // neither is checked.
    return m_addressKind->isChecked() ? Kind::Address : Kind::Indicator;
}

RecipientClass CMessageDlg::CurrentClass() const
{
    const int id = m_classGroup->checkedId();
    // checkedId is -1 when no button is checked, which is no RecipientClass; Primary stands in.
    return id < 0 ? RecipientClass::Primary : static_cast<RecipientClass>(id);
}

// Derives each state from the controls and m_rows and remembers nothing between calls, so running
// it twice, as a switch between the two kinds does, changes nothing. m_rows sends no signal: code
// that changes it must call this itself.
void CMessageDlg::ApplyRules()
{
    const bool composing = !m_default->isChecked();
    // With seven rows the entry controls are disabled, but the list and "Delete" are not. Deleting
    // one leaves six, and the entry opens again.
    const bool room = m_rows.size() < static_cast<size_t>(kMaxRecipients);
    const bool entering = composing && room;
    const bool byAddress = CurrentKind() == Kind::Address;
    const bool noAddress = m_addressEdit->text().isEmpty();

    m_subjectEdit->setEnabled(composing);
    m_bodyType->setEnabled(composing);
    m_detail->setEnabled(composing);
    m_list->setEnabled(composing);

    // An address in the field locks the kind: it must be added or cleared before the user can go
    // back to an indicator, so it cannot be left behind unseen.
    m_indicatorKind->setEnabled(entering && noAddress);
    m_addressKind->setEnabled(entering);
    m_primary->setEnabled(entering);
    m_copied->setEnabled(entering);
    m_blind->setEnabled(entering);
    m_addressEdit->setEnabled(entering && byAddress);
    m_indicatorEdit->setEnabled(entering && !byAddress);
    m_add->setEnabled(entering && !(byAddress && noAddress));
    m_delete->setEnabled(composing && !m_list->selectedItems().isEmpty());
    // With "Default" ticked no recipient is needed; otherwise one row must have been added. A
    // missing body does not disable OK and is left to the loading step.
    m_ok->setEnabled(!composing || !m_rows.empty());

    // Text and file shut each other out: content in one disables the other, and both are open
    // while both are empty. So the body has one source when accept loads it.
    m_text->setEnabled(m_file->text().isEmpty());
    // Even a single line break makes the document non-empty and blocks the file field.
    const bool noText = m_text->document()->isEmpty();
    m_file->setEnabled(noText);
    m_browse->setEnabled(noText);
}

// The indicator value and the address are checked only while they can be
// edited: a value left in a field the user cannot reach never stops a step.
bool CMessageDlg::ReadFields()
{
    QString subject;
    if (!ReadTextField(m_subjectEdit, static_cast<int>(kMaxSubject), subject))
        return false;
    // Starts from the last value read, so a disabled field leaves m_indicator as it is. A disabled
    // address field, in contrast, gives an empty address.
    int indicator = m_indicator;
    if (m_indicatorEdit->isEnabled() && !ReadIntField(m_indicatorEdit, 0, kMaxIndicator, indicator))
        return false;
    QString address;
    if (m_addressEdit->isEnabled() && !ReadTextField(m_addressEdit, static_cast<int>(kMaxAddressLength), address))
        return false;
    uint8_t bodyType = 0;
    if (!ComboGetValue(m_bodyType, bodyType))
        return RefuseField(m_bodyType, QStringLiteral("Can't read Message Body Type"));
    // The members are set together, after the last check. A refusal at any field leaves the values
    // of the previous reading in place.
    m_subject = subject;
    m_indicator = static_cast<uint8_t>(indicator);
    m_address = address;
    m_readBodyType = bodyType;
    return true;
}

// Does not touch the indicator, because the callers differ: OnAdd keeps the number last read and
// OnDefaultToggled goes back to the default. The changes here can already run ApplyRules through
// the signals, so OnAdd stores its new row before calling this.
void CMessageDlg::ResetRecipientEntry()
{
    m_indicatorKind->setChecked(true);
    m_primary->setChecked(true);
    m_addressEdit->clear();
    m_address.clear();
}

void CMessageDlg::OnAdd()
{
    // This reads the subject and the body type as well, so a refusal there also stops the adding.
    if (!ReadFields())
        return;
    const Kind kind = CurrentKind();
    if (kind == Kind::Address && m_address.isEmpty()) {
        m_ui.ShowMessage("Please Input Recipient Address", MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Tested before anything is created, so that a full list gains neither a list item nor a row.
    if (m_rows.size() >= static_cast<size_t>(kMaxRecipients))
        return;

    RecipientRow row;
    row.recipientClass = CurrentClass();
    // The constructor appends the item to the list, which owns it, and push_back below appends the
    // row. No return may come between the two, or the indexes drift apart.
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(kColumnIdentify, QString::fromLatin1(RecipientClassName(row.recipientClass)));
    if (kind == Kind::Address) {
        // The validator lets through only 0x20 to 0x7E, so each character becomes exactly one byte
        // and none turns into '?'.
        row.address = ToSingleByte(m_address);
        item->setText(kColumnAddress, m_address);
    } else {
        row.indicator = m_indicator;
        item->setText(kColumnIndicator, QString::number(m_indicator));
    }
    m_rows.push_back(std::move(row));

    ResetRecipientEntry();
    // Shows the number last read. After adding indicator 4 the field says 4 again; a 9 typed
    // before switching to "Address" was never read, so it gives way to the earlier number.
    m_indicatorEdit->setText(QString::number(m_indicator));
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    // Has to come before the focus step, which asks whether the indicator field is enabled. After
    // the seventh row it is not, and the focus is not sent there.
    ApplyRules();
    // Ready for the next recipient.
    if (m_indicatorEdit->isEnabled()) {
        m_indicatorEdit->setFocus(Qt::OtherFocusReason);
        m_indicatorEdit->selectAll();
    }
}

void CMessageDlg::OnDelete()
{
    // Single selection means at most one item here.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = m_list->indexOfTopLevelItem(selected.front());
    if (index >= 0 && static_cast<size_t>(index) < m_rows.size()) {
        // The row goes first: removing the item can change the selection and so run ApplyRules,
        // which should already count the shorter m_rows.
        m_rows.erase(m_rows.begin() + index);
        // takeTopLevelItem gives up the list's ownership, so the item must be deleted here.
        delete m_list->takeTopLevelItem(index);
    }
    // No other row becomes the selected one: Delete waits for a new choice.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    ApplyRules();
}

// Ticking discards the subject, the recipients and the entry in progress, and clearing the tick
// does not bring them back. The body text, the file name and the "Detail" settings stay through
// both.
void CMessageDlg::OnDefaultToggled(bool ticked)
{
    if (ticked) {
        m_subjectEdit->clear();
        m_subject.clear();
        ResetRecipientEntry();
        m_rows.clear();
        m_list->clear();
        SelectOrNone(m_bodyType, m_message.defaultBodyType);
    }
    // Done in both directions, so a number typed earlier does not survive the switch.
    m_indicator = m_message.defaultOrInd;
    m_indicatorEdit->setText(QString::number(m_indicator));
    ApplyRules();
}

void CMessageDlg::OnDetail()
{
    // The values are matched by position. All four are uint8_t, so a changed order of the members
    // in MessageDetail would swap settings without a compile error.
    const MessageDetail shown{m_message.gwyId, m_message.polled, m_message.priority, m_message.ackLevel};
    CMessageDetailDlg detail(shown, this);
    if (detail.exec() == QDialog::Accepted) {
        // These go straight into m_message rather than waiting for OK; accept then carries them
        // along, since it starts from that record.
        const MessageDetail& values = detail.Values();
        m_message.gwyId = values.gwyId;
        m_message.polled = values.polled;
        m_message.priority = values.priority;
        m_message.ackLevel = values.ackLevel;
    }
    ApplyRules();
}

void CMessageDlg::OnBrowse()
{
    // No path means no change, so a file name entered before stays.
    if (const std::optional<std::string> path = m_ui.AskMailBodyPath())
        m_file->setText(FromLocalPath(*path));
    ApplyRules();
}

bool CMessageDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the address field adds the address rather than sending the
    // message without it.
    if (watched == m_addressEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With an empty address "Add" is disabled, and Enter goes on to its usual handling. Both
        // the main key and the keypad's are covered.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_add->isEnabled()) {
            OnAdd();
            // Reports the key as handled; otherwise the same press would go on to the dialog and
            // could trigger OK as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMessageDlg::accept()
{
    // An indicator or address still in the entry fields is checked here but not sent: only the
    // rows already added are encoded.
    if (!ReadFields())
        return;
    // All changes go into a copy. If the body cannot be loaded, m_message is still as it was and
    // the next OK starts from it again.
    ComposedMessage out = m_message;
    out.useDefaults = m_default->isChecked();
    out.subject = ToSingleByte(m_subject);
    out.bodyType = m_readBodyType;
    // Cleared first, so that a message sent with the defaults carries no recipients left over from
    // the record it was opened with.
    out.recipients.fill(0);
    out.recipientLength = 0;
    out.recipientCount = 0;
    if (!out.useDefaults) {
        // ApplyRules disables OK in this state, but accept is a public slot and can be called
        // without the button.
        if (m_rows.empty()) {
            m_ui.ShowMessage("Please Input Recipient Indicator/Address", MsgIcon::Information, MsgButtons::Ok);
            return;
        }
        const EncodedRecipients encoded = EncodeRecipients(m_rows);
        out.recipients = encoded.bytes;
        out.recipientLength = encoded.length;
        out.recipientCount = encoded.count;
    }
    if (!LoadBodyFields(m_ui, m_text, m_file, kMaxMessageBody, out.body, out.bodyLength))
        return;
    // Set before the dialog closes, because the caller fetches Message() as soon as exec()
    // returns.
    m_message = out;
    QDialog::accept();
}
