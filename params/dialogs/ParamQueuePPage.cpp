/*
 * Edits the overwrite and requeue flags and the split of queue memory, and warns when the split is
 * changed on screen. The warning hangs on the list's index signal, which is connected in the
 * constructor before the list has entries. Load therefore has to silence the list while filling
 * it. The warning only informs: the choice stands, and the record changes only through Validate
 * and then Store.
 */
#include "params/dialogs/ParamQueuePPage.h"

#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

// A const array at namespace scope is local to its source file by default; the extern declaration
// in the included header is what lets other files link to it.
const char kQueueSizeWarning[] =
    "Warning !! \nIf you change queue size, the data in IB/OB queue will be deleted";

CParamQueuePPage::CParamQueuePPage(CParamSheetData::QueuePage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Queue"), fields, parent)
{
    auto* inboundBox = new QGroupBox(QStringLiteral("Inbound Queue"), this);
    m_ibOverwrite = MakeCheck(inboundBox, 1040,
                              QStringLiteral("New message will overwrite the oldest message in "
                                             "&Inbound Queue when Inbound Queue is full"));
    m_requeue = MakeCheck(inboundBox, 1041,
                          QStringLiteral("Message is &re-queued and re-transmitted until the "
                                         "transmission routine is completed"));
    auto* inboundLayout = new QVBoxLayout(inboundBox);
    inboundLayout->addWidget(m_ibOverwrite);
    inboundLayout->addWidget(m_requeue);

    auto* outboundBox = new QGroupBox(QStringLiteral("Outbound Queue"), this);
    m_obOverwrite = MakeCheck(outboundBox, 1042,
                              QStringLiteral("New message will overwrite the oldest message in "
                                             "&Outbound Queue when Outbound Queue is full"));
    auto* outboundLayout = new QVBoxLayout(outboundBox);
    outboundLayout->addWidget(m_obOverwrite);

    auto* sizeBox = new QGroupBox(QStringLiteral("&Queue Size(IB/OB)"), this);
    m_queueSplit = MakeList(sizeBox, 1039);
    auto* sizeLayout = new QHBoxLayout(sizeBox);
    sizeLayout->addWidget(m_queueSplit);
    sizeLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inboundBox);
    layout->addWidget(outboundBox);
    layout->addWidget(sizeBox);
    layout->addStretch();

    // The SC empties both queues when the split changes: say so as soon as
    // the user picks another split, not only when the setting is sent.
    connect(m_queueSplit, &QComboBox::currentIndexChanged, this,
            [this] { ShowDialogWarning(m_queueSplit, QString::fromLatin1(kQueueSizeWarning)); });
}

void CParamQueuePPage::Load()
{
    LoadCheck(m_ibOverwrite, m_fields.ibOverwrite);
    LoadCheck(m_requeue, m_fields.requeue);
    LoadCheck(m_obOverwrite, m_fields.obOverwrite);
    // Filling and selecting would otherwise emit currentIndexChanged and show the warning before
    // the user has touched anything. The blocker lasts until Load returns, so code added below
    // that relies on this list's signals would not see them.
    const QSignalBlocker quiet(m_queueSplit);
    // Numbering starts at 1, so the value equals the inbound share in K: 1 is 1K / 7K, 4 is 4K /
    // 4K and 7 is 7K / 1K. The order of the texts is thus part of the record's meaning; do not
    // sort or insert entries.
    ComboAddStringRange(m_queueSplit,
                        {QStringLiteral("1K / 7K"), QStringLiteral("2K / 6K"),
                         QStringLiteral("3K / 5K"), QStringLiteral("4K / 4K"),
                         QStringLiteral("5K / 3K"), QStringLiteral("6K / 2K"),
                         QStringLiteral("7K / 1K")},
                        1, m_fields.queueSplit);
}

bool CParamQueuePPage::Validate()
{
    // Fields without a control on this page pass through unchanged, since Store replaces the whole
    // group.
    m_read = m_fields;
    m_read.ibOverwrite = ReadCheck(m_ibOverwrite, m_fields.ibOverwrite);
    m_read.requeue = ReadCheck(m_requeue, m_fields.requeue);
    m_read.obOverwrite = ReadCheck(m_obOverwrite, m_fields.obOverwrite);
    // The box shows a text but the record takes the number attached to it, which is why the value
    // is asked for rather than the current text.
    if (!ComboGetValue(m_queueSplit, m_read.queueSplit))
        return Refuse(m_queueSplit, QStringLiteral("Can't read Queue Size"));
    return true;
}
