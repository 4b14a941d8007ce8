/*
 * Builds a form of controls at fixed places and fills it with meter readings that arrive as
 * finished texts. Constant tables give each caption, frame and value box its place, face and
 * colour, and DialogUnits turns those places into pixels for the font in use. A reading comes in
 * through ShowReading and reaches the boxes by way of ShowTexts, where box i belongs to row i of
 * the value table. The monitoring flag decides whether the coefficient or the graph button is
 * enabled, and whether the delayed emptying after a stop still takes place. The coefficient goes
 * the other way, from its edit to the document, when the edit loses the focus or the view is
 * destroyed.
 */
#include "views/CMonitorView.h"

#include <QColor>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRgb>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>

#include "document/AllowedValues.h"
#include "document/Cglt30_loaderDoc.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"
#include "shell/TrendWindow.h"
#include "views/FixedFont.h"
#include "views/RawValueEdit.h"
#include "views/WholeTextBox.h"

namespace {

// A place on the dialog in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
struct DialogRect {
    int x;
    int y;
    int width;
    int height;
};

constexpr DialogRect kDialogSize = {0, 0, 267, 244};
// The right edge of the rightmost boxes, inside the frame around all values.
constexpr int kValuesRight = 256;

// Measures the font once, when constructed, and scales with those figures from then on. The
// constructor of the view uses one object for all its controls, so their places stay in proportion
// to each other.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        // The average width comes from the advance of all 52 letters divided by 52, kept as a
        // fraction so that the error does not grow with the distance.
        const QFontMetricsF metrics(font);
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_across = metrics.horizontalAdvance(alphabet) / static_cast<qreal>(alphabet.size());
        m_down = metrics.height();
    }

    // Multiplies before dividing and rounds only at the end: with an average width of 6 pixels,
    // 111 units give 166.5 and so 167 pixels.
    int Across(int x) const { return qRound(x * m_across / 4); }
    int Down(int y) const { return qRound(y * m_down / 8); }
    QRect ToPixels(const DialogRect& r) const { return {Across(r.x), Down(r.y), Across(r.width), Down(r.height)}; }

private:
    qreal m_across = 0;
    qreal m_down = 0;
};

// Template keeps the font the widget already has; the other three start from FixedFont and differ
// in size or weight.
enum class Face { Template, Large, Bold, Regular };

using Colour = std::optional<QRgb>;  // no value: the platform's
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(34, 204, 34);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kPhaseR = qRgb(255, 200, 200);
constexpr QRgb kPhaseS = qRgb(200, 255, 200);
constexpr QRgb kPhaseT = qRgb(200, 200, 255);

// Controls are named by their ids, so that tests can find them.
QString NameOf(int id) { return QString::number(id); }

struct Caption {
    int id;    // 0: none
    int text;  // a string id; 0: none
    DialogRect place;
    Qt::Alignment alignment;
    Face face;
    Colour colour;
};

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;

// These three stand apart from the table below because the view keeps pointers to their labels:
// the first two change their text while monitoring runs, and the third is tied to the check of the
// coefficient.
const Caption kIndicator = {1185, 0, {16, 26, 8, 8}, kLeft, Face::Template, {}};
const Caption kEnergyCaption = {1181, strings::MonitorViewEnergy, {20, 34, 111, 15}, kCentred, Face::Bold, {}};
const Caption kCoefficientCaption = {1252, strings::MonitorViewCoefficient, {208, 61, 48, 8}, kLeft, Face::Template,
                                     {}};

const Caption kCaptions[] = {
    {1261, strings::MonitorViewTitle, {7, 7, 253, 15}, kCentred, Face::Bold, {}},
    {1179, strings::MonitorViewActivePower, {20, 96, 111, 13}, kCentred, Face::Bold, kRed},
    {1180, strings::MonitorViewReactivePower, {136, 96, 111, 13}, kCentred, Face::Bold, kGreen},
    {0, strings::MonitorViewCo2, {166, 32, 90, 8}, kCentred, Face::Template, {}},
    {1245, strings::MonitorViewPhaseR, {25, 170, 8, 18}, kLeft, Face::Regular, kRed},
    {1247, strings::MonitorViewPhaseS, {25, 190, 8, 18}, kLeft, Face::Regular, kGreen},
    {1248, strings::MonitorViewPhaseT, {25, 210, 8, 18}, kLeft, Face::Regular, kBlue},
    {1249, strings::MonitorViewPhaseR, {104, 170, 8, 18}, kLeft, Face::Regular, kRed},
    {1250, strings::MonitorViewPhaseS, {104, 190, 8, 18}, kLeft, Face::Regular, kGreen},
    {1251, strings::MonitorViewPhaseT, {104, 210, 8, 18}, kLeft, Face::Regular, kBlue},
};

struct GroupBox {
    strings::Id title;
    DialogRect place;
};

const GroupBox kGroupBoxes[] = {
    {strings::MonitorViewValuesFrame, {7, 23, 253, 214}},  // around all values
    {strings::MonitorViewCurrent, {20, 157, 70, 75}},      {strings::MonitorViewVoltage, {98, 157, 70, 75}},
    {strings::MonitorViewPowerFactor, {176, 157, 70, 36}}, {strings::MonitorViewFrequency, {176, 196, 70, 36}},
};

using Texts = MonitorTexts;

// Turns a pointer to a member into a plain function, so that rows for single texts and rows for
// phase arrays can share one pointer type in the table. The result refers into the given texts and
// is valid only as long as they are.
template <auto Member>
const std::string& Field(const Texts& texts)
{
    return texts.*Member;
}

// The phase is fixed at compile time: 0, 1 and 2 are the rows of R, S and T.
template <auto Member, std::size_t Phase>
const std::string& PhaseField(const Texts& texts)
{
    return (texts.*Member)[Phase];
}

// One row describes one box, both how it is built and which text it shows. The view finds the row
// again by the position of the box, so a new row needs no further code, but the two orders must
// stay the same.
struct ValueBox {
    int id;
    DialogRect place;
    Qt::Alignment alignment;
    Face face;
    Colour text;
    Colour background;
    const std::string& (*shows)(const Texts&);
    bool emptiedAtStop;  // the others follow with the next refresh
};

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kPlain = Qt::AlignLeft | Qt::AlignVCenter;

// In the order a reading rewrites them.
const ValueBox kValueBoxes[] = {
    {1047, {166, 41, 90, 18}, kPlain, Face::Regular, {}, {}, &Field<&Texts::co2>, false},
    {1191, {20, 50, 111, 39}, kRight, Face::Large, kBlack, kWhite, &Field<&Texts::energy>, true},
    {1189, {20, 111, 111, 39}, kRight, Face::Large, kRed, kWhite, &Field<&Texts::activePower>, true},
    {1190, {136, 111, 111, 39}, kRight, Face::Large, kGreen, kWhite, &Field<&Texts::reactivePower>, true},
    {1239, {36, 170, 48, 18}, kRight, Face::Regular, {}, kPhaseR, &PhaseField<&Texts::current, 0>, false},
    {1242, {115, 170, 48, 18}, kRight, Face::Regular, {}, kPhaseR, &PhaseField<&Texts::voltage, 0>, false},
    {1240, {36, 190, 48, 18}, kRight, Face::Regular, {}, kPhaseS, &PhaseField<&Texts::current, 1>, false},
    {1243, {115, 190, 48, 18}, kRight, Face::Regular, {}, kPhaseS, &PhaseField<&Texts::voltage, 1>, false},
    {1241, {36, 210, 48, 18}, kRight, Face::Regular, {}, kPhaseT, &PhaseField<&Texts::current, 2>, false},
    {1244, {115, 210, 48, 18}, kRight, Face::Regular, {}, kPhaseT, &PhaseField<&Texts::voltage, 2>, false},
    {1046, {192, 170, 48, 18}, kPlain, Face::Regular, {}, kWhite, &Field<&Texts::powerFactor>, false},
    {1246, {192, 210, 48, 18}, kPlain, Face::Regular, {}, kWhite, &Field<&Texts::frequency>, false},
};

constexpr int kCoefficientId = 1048;
constexpr DialogRect kCoefficientPlace = {208, 71, 48, 14};
constexpr int kGraphId = 1253;
constexpr DialogRect kGraphPlace = {133, 75, 19, 14};

using limits::kCoefficientMax;
// Range check, display and read-back all take this same number of decimals; if one of them
// differed, the stored value would be off by a power of ten.
constexpr std::int16_t kCoefficientDecimals = 3;
constexpr int kCoefficientCharacters = 5;

// The large face is set in points and so follows the screen's resolution, while the other two are
// set in pixels and do not.
QFont FontOf(Face face, const QFont& templateFont)
{
    constexpr int kLargePoints = 40;
    constexpr int kValuePixels = 20;  // half-width characters 10 pixels wide
    if (face == Face::Template)
        return templateFont;
    QFont font = FixedFont();
    if (face == Face::Large) {
        font.setPointSize(kLargePoints);
    } else {
        font.setPixelSize(kValuePixels);
        font.setWeight(face == Face::Bold ? QFont::Bold : QFont::Normal);
    }
    return font;
}

// Changes one role in a copy of the widget's own palette, so calls for different roles add up, as
// for the text and the background of a value box. Without a colour the palette is left untouched.
void ApplyColour(QWidget* widget, QPalette::ColorRole role, Colour colour)
{
    if (!colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, QColor::fromRgb(*colour));
    widget->setPalette(palette);
}

// The size is fixed as well as set, so a later change of text cannot resize the control.
void Place(QWidget* widget, const DialogRect& place, const DialogUnits& units)
{
    const QRect pixels = units.ToPixels(place);
    widget->setFixedSize(pixels.size());
    widget->move(pixels.topLeft());
}

// A caption or button too narrow for its text in the face at hand grows to fit
// (a centred one on both sides), but not beyond the rightmost boxes.
void FitToText(QWidget* widget, const QString& text, int padding, Qt::Alignment alignment, const DialogUnits& units)
{
    // Starts from the geometry and the font the widget has now, so both must be set before this
    // call.
    QRect place = widget->geometry();
    const int needed = widget->fontMetrics().horizontalAdvance(text) + padding;
    if (needed <= place.width())
        return;
    // Half of the missing width goes to the left: a caption at 100 that is 40 wide and needs 60
    // moves to 90 and ends up 10 wider on either side.
    if (alignment & Qt::AlignHCenter)
        place.moveLeft(place.left() - (needed - place.width()) / 2);
    place.setWidth(needed);
    // Moving the right edge keeps the width, so what does not fit on the right is gained on the
    // left. With the limit at 384, a caption at 312 that needs 90 would end at 401; it is moved to
    // end at 384 and starts at 295.
    place.moveRight(std::min(place.right(), units.Across(kValuesRight)));
    widget->setFixedSize(place.size());
    widget->move(place.topLeft());
}

// The order matters: the font comes before the fitting, which measures with it, and the placing
// too, since the fitting widens the place already given.
QLabel* AddCaption(const Caption& caption, QWidget* view, const DialogUnits& units)
{
    auto* label = new QLabel(caption.text != 0 ? messagebox::Text(caption.text) : QString(), view);
    if (caption.id != 0)
        label->setObjectName(NameOf(caption.id));
    label->setAlignment(caption.alignment);
    if (caption.face != Face::Template)
        label->setFont(FontOf(caption.face, label->font()));
    ApplyColour(label, QPalette::WindowText, caption.colour);
    Place(label, caption.place, units);
    FitToText(label, label->text(), 0, caption.alignment, units);
    return label;
}

WholeTextBox* AddValueBox(const ValueBox& box, QWidget* view, const DialogUnits& units)
{
    auto* edit = new WholeTextBox(view);
    edit->setObjectName(NameOf(box.id));
    edit->setAlignment(box.alignment);
    edit->SetFace(FontOf(box.face, edit->font()));
    ApplyColour(edit, QPalette::Text, box.text);
    ApplyColour(edit, QPalette::Base, box.background);
    Place(edit, box.place, units);
    return edit;
}

// The comparison spares boxes whose value has not changed since the last reading from being
// rewritten.
void ShowIfChanged(WholeTextBox* box, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (box->text() != shown)
        box->ShowText(shown);
}

}  // namespace

// There is no layout: each control gets its place by hand, and controls created later lie above
// earlier ones.
CMonitorView::CMonitorView(Cglt30_loaderDoc* document, QWidget* parent) : CGlt30FormView(document, parent)
{
    const DialogUnits units(font());
    // First, so that they lie beneath the controls they frame.
    for (const GroupBox& box : kGroupBoxes)
        Place(new QGroupBox(messagebox::Text(box.title), this), box.place, units);
    for (const Caption& caption : kCaptions)
        AddCaption(caption, this, units);
    m_indicator = AddCaption(kIndicator, this, units);
    m_energyCaption = AddCaption(kEnergyCaption, this, units);
    m_coefficientCaption = AddCaption(kCoefficientCaption, this, units);
    for (const ValueBox& box : kValueBoxes)
        m_valueBoxes.push_back(AddValueBox(box, this, units));
    // Needs the coefficient's caption to exist already, because the check is bound to the edit and
    // its caption together.
    CreateCoefficientEdit();
    Place(m_coefficient, kCoefficientPlace, units);

    m_graph = new QPushButton(messagebox::Text(strings::MonitorViewGraph), this);
    m_graph->setObjectName(NameOf(kGraphId));
    Place(m_graph, kGraphPlace, units);
    // The padding allows for the button's margin on both sides of the text. Being aligned left,
    // the button grows to the right.
    FitToText(m_graph, m_graph->text(), 2 * style()->pixelMetric(QStyle::PM_ButtonMargin), kLeft, units);
    connect(m_graph, &QPushButton::clicked, this, &CMonitorView::OnGraphClicked);

    // Without a layout nothing else reports how much room the controls need. With an average width
    // of 6 pixels and a height of 16, this is 401 by 488.
    setMinimumSize(units.ToPixels(kDialogSize).size());
}

// Keeps a coefficient that was typed but not yet left. The edit still exists here, since child
// widgets are deleted later, by the base class; the document must outlive the view.
CMonitorView::~CMonitorView() { StoreToDocument(); }

void CMonitorView::CreateCoefficientEdit()
{
    m_coefficient = new RawValueEdit(kCoefficientCharacters, this);
    m_coefficient->setObjectName(NameOf(kCoefficientId));
    m_coefficient->setAlignment(kPlain);
    BindCheck({m_coefficient, m_coefficientCaption, kCoefficientError}, {0, kCoefficientMax, kCoefficientDecimals},
              m_coefficient->RangeCheck(*GetDocument()));
    // Leaving the edit is noticed in eventFilter, which sees its events before the edit does.
    m_coefficient->installEventFilter(this);
}

void CMonitorView::OnInitialUpdate()
{
    // Created while monitoring runs: the last reading at once, not at the next one.
    if (m_monitoring)
        ShowTexts(GetDocument()->m_monitorTexts);
    // Applies the flag to the controls even if nobody has reported a state yet; it then is false,
    // which enables the coefficient and disables the graph button.
    SetMonitoringState(m_monitoring);
    CGlt30FormView::OnInitialUpdate();
}

void CMonitorView::ShowFromDocument()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    m_coefficient->ShowRaw(doc, doc.co2Coefficient, kCoefficientDecimals);
    RunChecks();
}

void CMonitorView::StoreToDocument()
{
    if (m_errorFlags & kCoefficientError)
        return;
    Cglt30_loaderDoc& doc = *GetDocument();
    doc.co2Coefficient = m_coefficient->Raw(doc, kCoefficientDecimals);
}

// The indicator changes between a star and a blank with each reading, so that readings with equal
// values can still be seen to arrive. The final repaint asks for drawing at once, where update()
// would wait for the event loop.
void CMonitorView::ShowReading(const MonitorTexts& texts, const QString& caption)
{
    m_indicator->setText(m_indicator->text().startsWith(u'*') ? QStringLiteral(" ") : QStringLiteral("*"));
    m_energyCaption->setText(caption);
    ShowTexts(texts);
    repaint();
}

// Qt takes the focus from a widget that is being disabled, so a coefficient still being typed when
// monitoring starts can reach the document through eventFilter.
void CMonitorView::SetMonitoringState(bool running)
{
    m_monitoring = running;
    m_coefficient->setEnabled(!running);
    m_graph->setEnabled(running);
}

// Empties energy, active power and reactive power at once and leaves the other nine boxes to the
// timer. The timer is bound to the view, so it does not fire after the view is gone. Monitoring
// must be reported as off by then, or EmptyAfterStop leaves the boxes filled.
void CMonitorView::ClearReading()
{
    for (std::size_t i = 0; i < m_valueBoxes.size(); ++i) {
        if (kValueBoxes[i].emptiedAtStop)
            m_valueBoxes[i]->ShowText({});
    }
    m_indicator->setText(QStringLiteral(" "));
    QTimer::singleShot(kRefreshPeriodMs, this, &CMonitorView::EmptyAfterStop);
}

// Only listens: the event always goes on to the base class, so the edit still handles its own loss
// of focus. Switching to another window counts as leaving the edit.
bool CMonitorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_coefficient && event->type() == QEvent::FocusOut) {
        // A context menu or the menu bar takes the focus only for a moment.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            OnCoefficientLeft();
    }
    return CGlt30FormView::eventFilter(watched, event);
}

void CMonitorView::ShowTexts(const MonitorTexts& texts)
{
    for (std::size_t i = 0; i < m_valueBoxes.size(); ++i)
        ShowIfChanged(m_valueBoxes[i], kValueBoxes[i].shows(texts));
}

// Unless monitoring has started again meanwhile.
void CMonitorView::EmptyAfterStop()
{
    if (m_monitoring)
        return;
    ShowTexts({});
    m_indicator->setText(QStringLiteral(" "));
}

// A faulty text stays as typed, so that the user can correct it. Otherwise storing must come
// first, because showing replaces the typed text with the document's value.
void CMonitorView::OnCoefficientLeft()
{
    if (m_errorFlags & kCoefficientError)
        return;
    StoreToDocument();
    ShowFromDocument();  // in its "%.3f" form: 0.5 becomes 0.500
}

// The trend window is not owned here and may not have been set yet. It is raised after being
// shown, since it could otherwise come up behind other windows.
void CMonitorView::OnGraphClicked()
{
    if (!m_trend)
        return;
    if (m_trend->isVisible()) {
        m_trend->hide();
        return;
    }
    m_trend->show();
    m_trend->raise();
}
