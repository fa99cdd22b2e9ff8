#include "platform/qt/applook.h"
#include "platform/files.h"

#include <cstdlib>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextLayout>
#include <QTranslator>
#include <algorithm>
#include <clocale>
#include <cmath>

namespace qz {

void UseShippedFontAliases()
{
    const std::string file = ProgramFolder() + "dat/fonts.conf";
    if (!std::getenv("FONTCONFIG_FILE") && FileExists(file))
        ::setenv("FONTCONFIG_FILE", file.c_str(), 0);
}

namespace {

// Rows, check boxes and radio buttons one font height tall cut off the
// accents of capitals; this style gives them the room.
class AccentRoomStyle : public QProxyStyle {
public:
    AccentRoomStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        switch (type) {
        case CT_ItemViewItem:
        case CT_CheckBox:
        case CT_RadioButton: {
            const QFontMetrics fm = option ? option->fontMetrics : QFontMetrics(QApplication::font());
            s.setHeight(std::max(s.height(), fm.height() + 2 * AccentRoom(fm)));
            break;
        }
        default:
            break;
        }
        return s;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
        // A group box title starts at the box's top edge: move it and the
        // frame down by the accent room.
        if (control == CC_GroupBox && (sub == SC_GroupBoxLabel || sub == SC_GroupBoxCheckBox || sub == SC_GroupBoxFrame))
            r.translate(0, AccentRoom(option->fontMetrics));
        if (control == CC_GroupBox && sub == SC_GroupBoxContents)
            r.adjust(0, AccentRoom(option->fontMetrics), 0, 0);
        return r;
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // Labels sized to one font height: room above for the accents and
        // the same below, so that centred text stays centred.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QMargins m = label->contentsMargins();
            if (m.top() == 0 && m.bottom() == 0) {
                const int room = AccentRoom(label->fontMetrics());
                label->setContentsMargins(m.left(), room, m.right(), room);
            }
        }
    }
    using QProxyStyle::polish;
};

// The caption laid out as item views do: wrapped at word boundaries (a
// hyphen is one), never inside a word.
template <class F> void forEachLine(const QFont& font, const QString& caption, int width, F f)
{
    QTextLayout layout(caption, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        f(line);
    }
    layout.endLayout();
}

} // namespace

int AccentRoom(const QFontMetrics& metrics)
{
    // Asked for every row of big trees: measured once per font size and
    // shape (GUI thread only).
    static QHash<quint64, int> known;
    const quint64 key = (quint64(metrics.ascent()) << 48) | (quint64(metrics.height()) << 32)
                        | (quint64(metrics.averageCharWidth()) << 16) | quint64(metrics.xHeight());
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("\u00C4\u00D6\u00DC\u00C5\u00C9"));
    const int room = std::max(0, -ink.top() - metrics.ascent()) + 1;
    known.insert(key, room);
    return room;
}

int LongestWordWidth(const QFont& font, const QString& caption)
{
    qreal widest = 0;
    forEachLine(font, caption, 1, [&](const QTextLine& line) { widest = std::max(widest, line.naturalTextWidth()); });
    return int(std::ceil(widest));
}

int WrappedLineCount(const QFont& font, const QString& caption, int width)
{
    int lines = 0;
    forEachLine(font, caption, width, [&](const QTextLine&) { ++lines; });
    return lines;
}

void SetUpApplicationLook(QApplication& app)
{
    // The forms are designed for Arial; its metric twin keeps their widths.
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))) {
        QFont font(QStringLiteral("Liberation Sans"), 9);
        app.setFont(font);
    }
    app.setStyle(new AccentRoomStyle);

    // Qt's own texts (standard buttons, file dialogs) in German. Without the
    // translation package they stay English; nothing else depends on it.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtTexts);
    else
        delete qtTexts;

    // Dates and numbers shown to the user in German; the C library keeps
    // '.' for every number read from or written to a file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace qz
