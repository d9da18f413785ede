#pragma once
// What the user does in the mail dialogs before pressing OK, done as the
// dialogs' OK does it: the recipient rows encoded, the body loaded from the
// edit text or the file.

#include "mail/Recipients.h"
#include "support/TestUi.h"

#include <string>
#include <vector>

CTestUi::DialogStep<ComposedMessage> WriteMessage(std::vector<RecipientRow> rows, std::string subject,
                                                  std::string text, std::string path = "");
CTestUi::DialogStep<ComposedGlobalGram> WriteGlobalGram(std::string text, std::string path = "");
