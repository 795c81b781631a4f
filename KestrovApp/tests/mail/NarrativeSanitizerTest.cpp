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

// Only declarations that colour, weigh, size or space text, with plain values, pass; everything that
// could load something (however it is spelled) or lay a box over the mail goes.
INSTANTIATE_TEST_SUITE_P(
    Styles,
    NarrativeSanitizerCases,
    ::testing::Values(
        SanitizerCase{"PlainDeclarationsStay", u"<p style=\"font-weight:600; COLOR: #1f2328;margin: 0 0 8px\">t</p>"_s,
                      u"<p style=\"font-weight:600;COLOR: #1f2328;margin: 0 0 8px\">t</p>"_s},
        SanitizerCase{"AStyleAsTheMailWritesItStaysAsWritten", u"<p style=\"color:#57606a;font-size:12px;\">t</p>"_s,
                      u"<p style=\"color:#57606a;font-size:12px;\">t</p>"_s},
        SanitizerCase{"EscapedUrlGoes",
                      u"<p style=\"background-color: u\\rl(https://x.example/a.png); color: red\">t</p>"_s,
                      u"<p style=\"color: red\">t</p>"_s},
        SanitizerCase{"ImageSetGoes",
                      u"<span style='background-image: image-set(\"https://x.example/a.png\" 1x)'>t</span>"_s,
                      u"<span>t</span>"_s},
        SanitizerCase{"FullPageOverlayGoes",
                      u"<div style=\"position:fixed;inset:0;z-index:9999;background:#fff;color:#1f883d\">All runs "
                      u"finished normally</div>"_s,
                      u"<div style=\"color:#1f883d\">All runs finished normally</div>"_s},
        SanitizerCase{"CommentInAValueGoes", u"<p style=\"color: red/**/; font-size: 1/**/2px\">t</p>"_s,
                      u"<p>t</p>"_s},
        SanitizerCase{"EntityInAValueGoes", u"<p style=\"color: &#x72;ed; font-style: italic\">t</p>"_s,
                      u"<p style=\"font-style: italic\">t</p>"_s},
        SanitizerCase{"EscapedPropertyNameGoes", u"<p style=\"posi\\tion: fixed; p\\osition: absolute\">t</p>"_s,
                      u"<p>t</p>"_s},
        SanitizerCase{"ImportantAndFunctionsGo", u"<p style=\"color: red !important; color: rgb(1,2,3)\">t</p>"_s,
                      u"<p>t</p>"_s},
        SanitizerCase{"BoundedSizesAndSpacingStay",
                      u"<p style=\"font-size: 13px; line-height: 1.5; margin: 0 0 8px; padding: 4px 1em 0 2pt; "
                      u"font-size: small\">t</p>"_s,
                      u"<p style=\"font-size: 13px;line-height: 1.5;margin: 0 0 8px;padding: 4px 1em 0 2pt;"
                      u"font-size: small\">t</p>"_s},
        SanitizerCase{"NegativeSpacingGoes",
                      u"<div style=\"margin-top:-900px;margin: 0 -1px;padding-left: -4px;color:red\">t</div>"_s,
                      u"<div style=\"color:red\">t</div>"_s},
        SanitizerCase{"BackgroundsGo", u"<p style=\"background-color:#ffffff;background:#fff;color:#000\">t</p>"_s,
                      u"<p style=\"color:#000\">t</p>"_s},
        SanitizerCase{"OversizedGoes",
                      u"<div style=\"font-size:900px;line-height:40;line-height:200px;padding:3000px;margin:0 0 0 "
                      u"33px;font-size:3em\">t</div>"_s,
                      u"<div>t</div>"_s},
        SanitizerCase{"SizesThatGrowWithNestingGo",
                      u"<span style=\"font-size: 180%; font-size: larger; font-size: 1.2em\">t</span>"_s,
                      u"<span>t</span>"_s},
        SanitizerCase{"SizesOfTheWindowOrOfNothingGo",
                      u"<p style=\"margin-top: 90vh; padding: 50%; margin: 5 5; line-height: 2 3\">t</p>"_s,
                      u"<p>t</p>"_s},
        SanitizerCase{"PlacementGoes",
                      u"<div style=\"position:absolute;top:0;float:left;transform:none;display:none;z-index:9;"
                      u"width:100%;height:900px\">t</div>"_s,
                      u"<div>t</div>"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
