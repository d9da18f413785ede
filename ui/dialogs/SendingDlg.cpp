/*
 * Runs a modal progress dialog that counts steps reported from elsewhere while its own event loop
 * is running. RunProgress blocks in exec() until StepProgress has counted up to the total or the
 * user cancels. m_running marks that span: it refuses a nested run and makes steps outside a run
 * harmless.
 */
#include "ui/dialogs/SendingDlg.h"

#include "ui/widgets/CaptionWidth.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kStepSize = 10;
constexpr int kNarrowest = 180;
}

CSendingDlg::CSendingDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sending"));
    setModal(true);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_detail = new QLabel(this);
    m_detail->setWordWrap(true);
    m_detail->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_detail);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(kNarrowest);
}

bool CSendingDlg::RunProgress(const QString& caption, int total)
{
    // A second call can arrive through the event loop of the open run, whose counters it would
    // overwrite.
    if (m_running)
        return false;
    m_caption = caption;
    m_total = total;
    m_stepsTaken = 0;
    if (total <= 0)
        return true;
    setWindowTitle(caption);
    // The whole caption shows: it says what is being waited for.
    setMinimumWidth(std::max(kNarrowest, CaptionWidth(caption)));
    // With a total of 3 the range is 0 to 30; each step adds 10, and the third one fills the bar
    // and accepts.
    m_progress->setRange(0, kStepSize * total);
    m_progress->setValue(0);
    m_running = true;
    const int result = exec();
    m_running = false;
    SetDetail(QString());
    return result == QDialog::Accepted;
}

void CSendingDlg::StepProgress()
{
    if (!m_running)
        return;
    m_progress->setValue(std::min(m_progress->value() + kStepSize, m_progress->maximum()));
    ++m_stepsTaken;
    if (m_stepsTaken >= m_total)
        accept();
}

void CSendingDlg::SetDetail(const QString& text)
{
    m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}

QString CSendingDlg::GetDetail() const
{
    return m_detail->text();
}
