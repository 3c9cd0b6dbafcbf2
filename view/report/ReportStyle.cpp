/*
 * Supplies the look of the whole report as one constant text, for screen and paper. The verdict
 * colours are defined once as custom properties on the root and used by the running text, the
 * tables and the SVG pictures alike. Rules find their elements by class names that other code
 * writes, such as those RunPart takes from VerdictName, so a name changed on one side alone loses
 * its style without any error. Class and property names are case-sensitive: notChecked must keep
 * its capital. The print rules stand last and adjust what the screen rules set.
 */
#include "view/report/ReportStyle.h"

namespace TopconView {

// The view points at a string literal, so it stays valid for the whole program and nobody frees
// it. Columns are aligned by position, not by class: table.runs right-aligns columns 2 to 5 (n+2
// starts at the second, -n+5 stops at the fifth), table.points column 1 and 5 to 8, and
// table.settlement 3 to 7 and from 9 on, leaving 8 at the left. A column added to or moved in one
// of these tables needs its rule changed here too. Cells use break-word where the body uses
// anywhere, because anywhere would let a column shrink to single letters.
std::string_view ReportStyle() {
  // Order matters where selectors weigh the same. The rule for .overall follows .within, .failed
  // and the others, so the box's text stays dark and just its .word takes a verdict colour; placed
  // earlier, the whole text would be coloured. In that box closed and open are green like within,
  // though elsewhere they are blue and purple. A media query adds no weight, so the print block
  // overrides body or svg.profile merely by coming later. A note is grey, but brown in ul.checks,
  // whose selector is more specific. Without print-color-adjust, browsers may drop the backgrounds
  // on paper.
  return R"css(
:root { --within: #1a7f37; --closed: #0550ae; --failed: #c11b24; --notChecked: #7d4e00; --waiting: #7d4e00;
  --open: #6639ba; --line: #0969da; --rule: #d0d7de; }
* { box-sizing: border-box; }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font: 14px/1.45 system-ui, "Segoe UI", Arial, sans-serif; color: #1f2328; margin: 20px auto;
  max-width: 1100px; padding: 0 16px; overflow-wrap: anywhere; }
h1 { font-size: 22px; margin: 0 0 6px; }
h2 { font-size: 18px; margin: 26px 0 4px; }
h3 { font-size: 15px; margin: 14px 0 4px; }
p { margin: 4px 0; }
a { color: #0550ae; }
table { border-collapse: collapse; margin: 6px 0 10px; max-width: 100%; }
th, td { border: 1px solid var(--rule); padding: 2px 6px; text-align: left; vertical-align: top;
  overflow-wrap: break-word; }
th { background: #f6f8fa; overflow-wrap: normal; }
td { font-variant-numeric: tabular-nums; }
table.facts th { width: 11em; }
table.facts, table.runs { width: 100%; }
table.runs td:nth-child(n+2):nth-child(-n+5) { text-align: right; white-space: nowrap; }
table.runs tr.file th { background: #eaeef2; }
table.points td:nth-child(1), table.points td:nth-child(n+5):nth-child(-n+8) { text-align: right; }
table.network-points td:nth-child(n+2):nth-child(-n+3),
table.network-sections td:nth-child(n+3):nth-child(-n+8),
table.network-controls td:nth-child(n+2) { text-align: right; white-space: nowrap; }
table.settlement td:nth-child(n+3):nth-child(-n+7), table.settlement td:nth-child(n+9) { text-align: right; white-space: nowrap; }
tr.moved td { font-weight: 600; }
svg.settlement { display: block; width: 100%; max-width: 900px; height: auto; border: 1px solid var(--rule); }
svg.settlement text { font: 11px system-ui, Arial, sans-serif; fill: #1f2328; }
svg.settlement text.axis { text-anchor: end; fill: #57606a; }
svg.settlement text.axis.x { text-anchor: middle; }
svg.settlement text.name { font-weight: 600; }
svg.settlement .frame { fill: none; stroke: #8c959f; stroke-width: 1; }
svg.settlement .zero { stroke: #8c959f; stroke-width: 1; }
svg.settlement .alarm { stroke: #9a6700; stroke-width: 2.5; stroke-dasharray: 14 5; }
svg.settlement .line { fill: none; stroke: var(--line); stroke-width: 2; stroke-linejoin: round; }
svg.settlement .moved .line { stroke: var(--failed); }
svg.settlement .bar { stroke: #1f2328; stroke-width: 1; }
svg.settlement .mark { fill: #fff; stroke: #1f2328; stroke-width: 1.3; }
tr.cut td { font-style: italic; color: #57606a; }
tr.warning td { color: #7d4e00; font-style: italic; }
tr.largest td { font-weight: 600; }
tr.suspect td { color: var(--failed); font-weight: 600; }
tr.spur td { color: #57606a; font-style: italic; }
.of, .note, .where { color: #57606a; }
.where { font-size: 12px; margin-top: 4px; }
.verdict { font-weight: 600; }
.within { color: var(--within); }
.closed { color: var(--closed); }
.failed { color: var(--failed); }
.notChecked { color: var(--notChecked); }
.waiting { color: var(--waiting); }
.open { color: var(--open); }
.overall { border: 4px solid; padding: 10px 14px; margin: 10px 0 14px; font-size: 16px; color: #1f2328; }
.overall .word { display: block; font-size: 28px; font-weight: 800; letter-spacing: .04em; }
.overall.within, .overall.closed, .overall.open { border-color: var(--within); background: #dafbe1; }
.overall.within .word, .overall.closed .word, .overall.open .word { color: var(--within); }
.overall.failed { border: 8px double var(--failed); background: #ffebe9; }
.overall.failed .word { color: var(--failed); }
.overall.notChecked, .overall.waiting { border-style: dashed; border-color: var(--notChecked); background: #fff8c5; }
.overall.notChecked .word, .overall.waiting .word { color: var(--notChecked); }
.overall.empty { border-style: dotted; border-color: #57606a; }
p.run-verdict { font-size: 15px; }
ul.checks { margin: 4px 0 8px; padding-left: 20px; }
ul.checks li.finding, ul.checks li.outside { color: var(--failed); font-weight: 600; }
ul.checks li.note { color: var(--notChecked); }
figure { margin: 6px 0; }
figcaption { font-size: 12px; color: #57606a; }
svg.schematic { float: right; width: 160px; height: auto; margin: 0 0 6px 12px; }
svg.profile { display: block; width: 100%; height: auto; max-width: 100%; border: 1px solid var(--rule); }
svg.profile text { font: 11px system-ui, Arial, sans-serif; fill: #1f2328; }
svg.profile text.axis { text-anchor: end; fill: #57606a; }
svg.profile text.axis.x { text-anchor: middle; }
svg.profile text.title { text-anchor: start; }
svg.profile text.title.x { text-anchor: end; }
svg.profile text.label { text-anchor: middle; font-weight: 600; }
svg.profile text.label.start { text-anchor: start; }
svg.profile text.label.end { text-anchor: end; }
svg.profile text.word { text-anchor: middle; font-size: 10px; font-weight: 700; fill: #fff; }
svg.profile .grid { fill: none; stroke: #e4e8ec; stroke-width: 1; }
svg.profile .frame { fill: none; stroke: #8c959f; stroke-width: 1; }
svg.profile .line { fill: none; stroke: var(--line); stroke-width: 2; stroke-linejoin: round; }
svg.profile .stations { stroke: #1f2328; stroke-width: 1.2; }
svg.profile .marks { fill: #fff; stroke: #8250df; stroke-width: 1.3; }
svg.profile .known { fill: #1f2328; }
svg.profile .gap { stroke: #57606a; stroke-width: 1.5; stroke-dasharray: 2 2; }
svg.profile text.limits { text-anchor: end; font-weight: 700; fill: var(--failed); }
svg.misclosures { width: 100%; max-width: 800px; height: auto; font-size: 11px; }
svg.misclosures text { fill: #1f2328; }
svg.misclosures text.value { text-anchor: end; font-variant-numeric: tabular-nums; }
svg.misclosures .axis { stroke: #8c959f; stroke-width: 1; }
svg.misclosures .allowed { stroke: #1f2328; stroke-width: 1; stroke-dasharray: 3 2; }
svg.misclosures rect.within { fill: var(--within); }
svg.misclosures rect.closed { fill: var(--closed); }
svg.misclosures rect.failed { fill: var(--failed); stroke: #000; stroke-width: 1.5; }
svg.misclosures rect.notChecked { fill: #6e7781; }
svg.profile .known.unknown { fill: #fff; stroke: #1f2328; stroke-width: 1.3; }
svg.profile rect.tint { opacity: .12; }
svg.profile rect.within { fill: var(--within); }
svg.profile rect.closed { fill: var(--closed); }
svg.profile rect.failed { fill: var(--failed); }
svg.profile rect.notChecked { fill: #6e7781; }
svg.profile rect.waiting { fill: #9a6700; }
svg.profile rect.open { fill: var(--open); }
svg.profile rect.strip.failed { stroke: #000; stroke-width: 2; }
.legend-line { color: var(--line); font-weight: 700; }
details summary { cursor: pointer; font-weight: 600; margin: 6px 0; }
section.file-end { border-top: 2px solid var(--rule); margin-top: 18px; }
footer { margin-top: 30px; color: #57606a; font-size: 12px; border-top: 1px solid var(--rule); }
@page { margin: 14mm 12mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; font-size: 9pt; line-height: 1.3; }
  th, td { padding: 1px 4px; }
  svg.profile { max-height: 72mm; }
  h2 { margin-top: 4mm; }
  section.run, section.network, section.settlement { break-before: page; }
  svg.settlement { max-height: 90mm; }
  h1, h2, h3, summary { break-after: avoid; }
  tr, figure, .overall, li { break-inside: avoid; }
  thead { display: table-header-group; }
  a { color: inherit; text-decoration: none; }
  .back { display: none; }
}
)css";
}

}  // namespace TopconView
