/*
 * Drives the document through connecting and submitting reports against the simulated SC, then
 * reads the outcome from both ends: the submissions the SC took and the document's Send Log.
 */
#include "support/DeliveryRig.h"

bool DeliveryRig::Connect()
{
    if (!Doc().OpenPort())
        return false;
    // The open state is read only after this second of running, so a port that closes during
    // set-up counts as a failure.
    h.RunFor(1000);
    return Doc().GetPort().IsOpen();
}

void DeliveryRig::Reconnect()
{
    Doc().ClosePort();
    ASSERT_TRUE(Connect());
}

void DeliveryRig::SubmitReport(uint8_t tag, std::function<void()> atOk)
{
    // The step must be queued before OnMailReport, which runs the dialog that uses it.
    Ui().QueueReport([tag, atOk](ComposedReport& r, CTestUi&) {
        r.userData = {tag, 2, 3, 4, 5, 6};
        if (atOk)
            atOk();
        return true;
    });
    Doc().OnMailReport();
}

std::vector<uint8_t> DeliveryRig::TakenTags() const
{
    std::vector<uint8_t> tags;
    // The six user data bytes end the submission, so the tag is sixth from the end.
    for (const std::vector<uint8_t>& c : sc.TakenSubmissions())
        if (c.size() > 10)
            tags.push_back(c[c.size() - 6]);  // the first user data byte
    return tags;
}

std::vector<std::string> DeliveryRig::ReceiveAckColumn()
{
    std::vector<std::string> texts;
    for (const CSendLog& r : h.Doc().GetLogs().SendRecords())
        texts.push_back(r.m_accepted ? "accepted" : r.GetReceiveAckText());
    return texts;
}

CSimulatedSc::Config NumberedSc()
{
    CSimulatedSc::Config c;
    c.numbered = true;
    return c;
}
