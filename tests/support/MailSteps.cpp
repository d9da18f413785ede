/*
 * Makes the steps the scripted user plays in the mail dialogs; each fills in the composed mail and
 * returns whether its body could be loaded.
 */
#include "support/MailSteps.h"

#include "mail/MailBody.h"

#include <cstring>

CTestUi::DialogStep<ComposedMessage> WriteMessage(std::vector<RecipientRow> rows, std::string subject,
                                                  std::string text, std::string path)
{
    // Everything is captured by copy, because the step runs later, when the arguments of
    // WriteMessage are gone.
    return [=](ComposedMessage& m, CTestUi& ui) {
        const EncodedRecipients e = EncodeRecipients(rows);
        std::memcpy(m.recipients.data(), e.bytes.data(), e.length);
        m.recipientLength = e.length;
        m.recipientCount = e.count;
        m.subject = subject;
        // The recipients and subject are already set at this point, even if loading the body
        // fails.
        return LoadMailBody(ui, text, path, kMaxMessageBody, m.body, m.bodyLength);
    };
}

CTestUi::DialogStep<ComposedGlobalGram> WriteGlobalGram(std::string text, std::string path)
{
    return [=](ComposedGlobalGram& g, CTestUi& ui) {
        return LoadMailBody(ui, text, path, kMaxGlobalGramBody, g.body, g.bodyLength);
    };
}
