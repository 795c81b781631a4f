// The allow-list the AI's narrative passes before it goes into a mail.
#include "mail/NarrativeSanitizer.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct SanitizerCase {
    const char* name;
    QString in;
    QString out;
};

class NarrativeSanitizerCases : public ::testing::TestWithParam<SanitizerCase> { };

TEST_P(NarrativeSanitizerCases, KeepOnlyHarmlessMarkup)
{
    EXPECT_EQ(NarrativeSanitizer::sanitized(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Fragments,
    NarrativeSanitizerCases,
    ::testing::Values(
        SanitizerCase{"PlainParagraphStays", u"<p>GPU&nbsp;busy, loss <em>falling</em>.</p>"_s,
                      u"<p>GPU&nbsp;busy, loss <em>falling</em>.</p>"_s},
        SanitizerCase{"ScriptGoesWithItsContent", u"<p>a</p><script>alert('x')</script><p>b</p>"_s,
                      u"<p>a</p><p>b</p>"_s},
        SanitizerCase{"StyleElementGoesWithItsContent", u"<STYLE>p{color:red}</STYLE>ok"_s, u"ok"_s},
        SanitizerCase{"ImageWithHandlerGoes", u"<p>x<img src=x onerror=\"alert(1)\">y</p>"_s, u"<p>xy</p>"_s},
        SanitizerCase{"LinkKeepsItsWords", u"see <a href=\"https://evil.example\">the logs</a>"_s, u"see the logs"_s},
        SanitizerCase{"HandlersOnAllowedElementsGo", u"<p onclick=\"x()\" style=\"color: red\">t</p>"_s,
                      u"<p style=\"color: red\">t</p>"_s},
        SanitizerCase{"StyleThatLoadsGoes", u"<span style=\"background: URL(https://x/y.png)\">t</span>"_s,
                      u"<span>t</span>"_s},
        SanitizerCase{"StyleExpressionGoes", u"<div style='width: expression(alert(1))'>t</div>"_s, u"<div>t</div>"_s},
        SanitizerCase{"NestedAllowedTagsStay", u"<ul><li><strong>a</strong> <code>b</code></li></ul><br/>"_s,
                      u"<ul><li><strong>a</strong> <code>b</code></li></ul><br>"_s},
        SanitizerCase{"UnclosedTagIsClosed", u"<div><p>open"_s, u"<div><p>open</p></div>"_s},
        SanitizerCase{"StrayClosingTagGoes", u"</div>text</p>"_s, u"text"_s},
        SanitizerCase{"StrayAnglesAreEscaped", u"loss < 0.5 and > 0.1, <b"_s, u"loss &lt; 0.5 and &gt; 0.1, &lt;b"_s},
        SanitizerCase{"CommentsGo", u"a<!-- <script>x</script> -->b<!-- open"_s, u"ab"_s},
        SanitizerCase{"UnclosedScriptTakesTheRest", u"a<script>b"_s, u"a"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
