#include "ui/widgets/MailTypeLists.h"

#include "ui/widgets/ComboHelpers.h"

#include <QComboBox>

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
