/*
 * Renders a packet under the four pairings of the display flags and compares each with its field
 * description, and recognises the short-packet notice by two fragments of its text.
 */
#include "support/RenderChecks.h"

#include "packets/Formatters.h"

#include <gtest/gtest.h>

bool IsShortText(const std::string& s, uint32_t needed)
{
    return s.find("too short") != std::string::npos &&
           s.find(StrPrintf(", %u needed", needed)) != std::string::npos;
}

void CheckPlainRendering(const CPkt& p, const std::string& where, std::string& text)
{
    // Set before the assertions, so the caller has the text even when a mismatch ends the check.
    text = p.DescribeFields();
    for (bool all : {false, true})
        for (bool hex : {false, true})
            ASSERT_EQ(p.Describe(all, hex), text) << where;
    uint8_t ref = 0;
    EXPECT_FALSE(p.GetMhaRefNum(ref)) << where;
    EXPECT_TRUE(p.GetKindName().empty()) << where;
    (void)p.AreFieldsValid();
    (void)p.AwaitsReply();
}
