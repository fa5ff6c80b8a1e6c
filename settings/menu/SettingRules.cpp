#include "menu/SettingRules.h"

#include "link/InstructionText.h"
#include "ui/MessageBoxService.h"
#include "link/DebugText.h"
#include "profile/Profile.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace tq::menu {

namespace {

const QString kRuleParseError = QStringLiteral("Rule parse error");

// Separators between entries once blanks and tabs are escaped: line breaks and control
// characters (and a blank, should one remain).
bool isSeparatorSpace(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// Reads a quoted entry starting at the opening quote; a doubled quote stands for one.
// An entry without its closing quote runs to the end of the text.
QString readQuoted(const QString& text, qsizetype& pos)
{
    QString out;
    ++pos; // opening quote
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u'"') {
            if (pos + 1 < text.size() && text[pos + 1] == u'"') {
                out.append(u'"');
                pos += 2;
                continue;
            }
            ++pos; // closing quote
            return out;
        }
        out.append(c);
        ++pos;
    }
    return out;
}

std::optional<qint32> toInt32(const QString& text)
{
    const auto v = tq::profile::parseInteger(text.trimmed().toStdString());
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*v);
}

// A decimal number in the user's number format; a point is accepted as well.
double toDouble(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void showRuleError(const QString& text)
{
    tq::ui::messageBox(text, kRuleParseError, tq::ui::MsgIcon::Error, tq::ui::MsgButtons::Ok);
}

QString serialErrorText(const TSettingItem& item, const QString& reason)
{
    return QStringLiteral("while parseing Serial rule\"%1\"Exception !\r\n%2").arg(item.Title, reason);
}

// Name and value of an unescaped entry, split at its first "=" (no "=": an empty value).
std::pair<QString, QString> splitEntry(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    if (eq < 0)
        return {entry, QString()};
    return {entry.left(eq), entry.mid(eq + 1)};
}

void clearRule(TSettingItem& item)
{
    item.nRuleValueCount = 0;
    item.RuleValues.RuleValue.clear();
    item.RuleValues.RuleTitle.clear();
}

void parseEnumRule(TSettingItem& item, const QStringList& entries)
{
    const qsizetype count = std::min<qsizetype>(entries.size(), kMaxRuleValues);
    if (count < entries.size())
        tq::link::debugLine(QStringLiteral("Rule of \"%1\": %2 values, only the first %3 are kept")
                                .arg(item.Title)
                                .arg(entries.size())
                                .arg(count));
    item.nRuleValueCount = quint32(count);
    item.RuleValues.RuleValue = QList<qint32>(count, 0);
    item.RuleValues.RuleTitle = QStringList(count, QString());
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype eq = entries[i].indexOf(u'=');
        const QString name = UnescapeRuleEntry(eq < 0 ? QString() : entries[i].left(eq));
        const QString title = UnescapeRuleEntry(eq < 0 ? QString() : entries[i].mid(eq + 1));
        if (const auto v = toInt32(name)) {
            item.RuleValues.RuleValue[i] = *v;
        } else {
            showRuleError(QStringLiteral("while parseing Enum rule\"%1\"(%2)Exception !").arg(item.Title).arg(i));
        }
        item.RuleValues.RuleTitle[i] = title;
    }
}

// The value of the entry with this name (without regard to case); the first one counts.
std::optional<QString> entryValue(const QStringList& entries, const QString& name)
{
    for (const QString& e : entries) {
        const auto [n, v] = splitEntry(e);
        if (n.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

qint32 requiredInt(const TSettingItem& item, const QStringList& entries, const char* name)
{
    const auto text = entryValue(entries, QString::fromLatin1(name));
    const auto v = text ? toInt32(*text) : std::nullopt;
    if (!v) {
        throw tq::EConvertError(QStringLiteral("'%1' is not a valid integer value (%2 of the serial rule of \"%3\")")
                                    .arg(text.value_or(QString()), QString::fromLatin1(name), item.Title)
                                    .toStdString());
    }
    return *v;
}

void parseSerialRule(TSettingItem& item, const QStringList& rawEntries)
{
    if (rawEntries.size() < 4)
        showRuleError(serialErrorText(item, QStringLiteral("May be leak to write a key word")));

    QStringList entries;
    for (const QString& e : rawEntries)
        entries.append(UnescapeRuleEntry(e));

    qint64 minV = requiredInt(item, entries, "Min");
    qint64 maxV = requiredInt(item, entries, "Max");
    qint64 step = requiredInt(item, entries, "Step");
    const qint64 displayAdd = requiredInt(item, entries, "DisplayAdd");
    const double mm = toDouble(entryValue(entries, QStringLiteral("mmMultiply")).value_or(QString()));
    const QString unit = entryValue(entries, QStringLiteral("Title")).value_or(QString());

    if (maxV < minV)
        std::swap(minV, maxV);
    step = std::llabs(step);
    if (step == 0) {
        // The series would never end.
        showRuleError(serialErrorText(item, QStringLiteral("Step must not be 0")));
        return;
    }
    qint64 count = (maxV - minV + step) / step;
    if (count > kMaxRuleValues) {
        tq::link::debugLine(QStringLiteral("Rule of \"%1\": %2 values, only the first %3 are kept")
                                .arg(item.Title)
                                .arg(count)
                                .arg(kMaxRuleValues));
        count = kMaxRuleValues;
    }
    item.nRuleValueCount = quint32(count);
    item.RuleValues.RuleValue.reserve(count);
    item.RuleValues.RuleTitle.reserve(count);
    for (qint64 j = 0, v = minV; j < count && v <= maxV; ++j, v += step) {
        item.RuleValues.RuleValue.append(qint32(v));
        item.RuleValues.RuleTitle.append(SerialRuleTitle(v, displayAdd, unit, mm));
    }
}

} // namespace

QStringList SplitRuleText(const QString& ruleString)
{
    QString text = ruleString;
    text.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() <= 0x20)
        ++start;
    text.remove(0, start);
    text.replace(u'\t', u'`');
    text.replace(u' ', u'^');

    QStringList entries;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] == u'"') {
            entries.append(readQuoted(text, pos));
        } else {
            const qsizetype from = pos;
            while (pos < text.size() && !isSeparatorSpace(text[pos]) && text[pos] != u',')
                ++pos;
            entries.append(text.mid(from, pos - from));
        }
        while (pos < text.size() && isSeparatorSpace(text[pos]))
            ++pos;
        if (pos < text.size() && text[pos] == u',') {
            if (pos + 1 == text.size())
                entries.append(QString()); // a trailing comma ends with an empty entry
            ++pos;
            while (pos < text.size() && isSeparatorSpace(text[pos]))
                ++pos;
        }
    }
    return entries;
}

QString UnescapeRuleEntry(const QString& entry)
{
    QString s = entry;
    s.replace(u'^', u' ');
    s.replace(u'`', u'\t');
    return s.trimmed();
}

QString SerialRuleTitle(qint64 v, qint64 displayAdd, const QString& unit, double mm)
{
    QString title = QString::number(v + displayAdd) + unit;
    if (mm > 0.001 || mm < -0.001) {
        // Two decimals with the user's decimal separator and no digit grouping.
        double length = double(v) * mm;
        if (length == 0.0)
            length = 0.0; // no "-0.00" for a negative factor
        QString number = QString::number(length, 'f', 2);
        number.replace(u'.', QLocale().decimalPoint());
        title += QStringLiteral("\t ( %1mm )").arg(number);
    }
    return title;
}

void ParseItemRule(TSettingItem& item)
{
    clearRule(item);
    const bool isEnum = item.RuleType.compare(QLatin1String("ENUM"), Qt::CaseInsensitive) == 0;
    const bool isSerial = item.RuleType.compare(QLatin1String("SERIAL"), Qt::CaseInsensitive) == 0;
    if (!isEnum && !isSerial)
        return;
    const QStringList entries = SplitRuleText(item.RuleString);
    if (isEnum)
        parseEnumRule(item, entries);
    else
        parseSerialRule(item, entries);
}

QString TitleFromValue(const TSettingItem& item, qint32 value, const QString& noText)
{
    const auto& values = item.RuleValues.RuleValue;
    const auto& titles = item.RuleValues.RuleTitle;
    switch (item.nParameterByte) {
    case 1:
    case 2: {
        QString title;
        for (qsizetype i = 0; i < values.size() && i < titles.size(); ++i)
            if (values[i] == value)
                title = titles[i];
        return title;
    }
    case 3: {
        if (value == 0)
            return noText;
        const int options = int(std::min<qsizetype>(values.size(), kBitSetOptions));
        QStringList numbers;
        for (int k = 1; k <= options; ++k)
            if (quint32(value) & (1u << (kBitSetOptions - k)))
                numbers.append(QString::number(k));
        return numbers.isEmpty() ? noText : numbers.join(QLatin1String(", "));
    }
    default:
        return {};
    }
}

} // namespace tq::menu
