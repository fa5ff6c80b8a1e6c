#include "link/InstructionText.h"

#include "system/HexDigit.h"

#include <algorithm>
#include <cstring>

namespace tq::link {

namespace {

// The byte of a two-digit pair, or -1 when the pair is not hexadecimal.
int hexPair(QChar hi, QChar lo)
{
    const int h = hi.unicode() < 0x80 ? sys::hexDigit(char(hi.unicode())) : -1;
    const int l = lo.unicode() < 0x80 ? sys::hexDigit(char(lo.unicode())) : -1;
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

// The free readers' cleaning: every blank and tab goes, wherever it stands.
QString withoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            out.append(c);
    return out;
}

const char kDigits[] = "0123456789ABCDEF";

} // namespace

QByteArray HexString2AnsiString(const QString& strHexString, bool bVisibleConv)
{
    const QString clean = withoutBlanks(strHexString);
    QByteArray out;
    out.reserve(clean.size() / 2);
    for (qsizetype i = 0; i + 1 < clean.size(); i += 2) {
        int b = hexPair(clean[i], clean[i + 1]);
        if (b < 0)
            continue;
        if (bVisibleConv && (b < 0x20 || b > 0x7E))
            b = '.';
        out.append(char(b));
    }
    return out;
}

QByteArray WorkerHexString2Bytes(const QString& strHexString)
{
    const QString clean = withoutBlanks(strHexString);
    QByteArray out(clean.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int b = hexPair(clean[2 * i], clean[2 * i + 1]);
        if (b >= 0)
            out[i] = char(b);
    }
    return out;
}

QByteArray HexString2Bytes(const QString& text)
{
    const qsizetype count = text.isEmpty() ? 1 : (text.size() - 1) / 3 + 1;
    QByteArray out(count, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = 3 * i;
        const int b = at + 1 < text.size() ? hexPair(text[at], text[at + 1]) : -1;
        if (b < 0) {
            throw EConvertError(
                QStringLiteral("'%1' is not a valid hexadecimal byte").arg(text.mid(at, 2)).toStdString());
        }
        out[i] = char(b);
    }
    return out;
}

int HexString2Bytes(const QString& text, QByteArray& buffer)
{
    buffer = HexString2Bytes(text);
    return int(buffer.size());
}

QString Bytes2HexString(const void* data, std::size_t size)
{
    QString out;
    out.reserve(qsizetype(size * 2));
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        out.append(QChar(kDigits[p[i] >> 4]));
        out.append(QChar(kDigits[p[i] & 0x0F]));
    }
    return out;
}

QString Bytes2HexString(const QByteArray& bytes)
{
    return Bytes2HexString(bytes.constData(), std::size_t(bytes.size()));
}

QString Bytes2InstructionText(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            out.append(u' ');
        out.append(HexByte(quint8(bytes[i])));
    }
    return out;
}

QString HexByte(int value)
{
    const int b = value & 0xFF;
    const QChar pair[2] = {QChar(kDigits[b >> 4]), QChar(kDigits[b & 0x0F])};
    return QString(pair, 2);
}

QString JoinInstructionText(const QStringList& pieces)
{
    return pieces.join(u' ');
}

QString JoinInstructionText(std::initializer_list<QString> pieces)
{
    return JoinInstructionText(QStringList(pieces));
}

QString ComposeItemSetText(const QString& enter, const QString& setInstruction, const QString& valueBytes,
                           const QString& tail, const QString& save)
{
    return JoinInstructionText({enter, setInstruction, valueBytes, tail, save});
}

QString ComposeItemReadText(const QString& getValueClass, const QString& getInstruction, const QString& tail)
{
    return JoinInstructionText({getValueClass, QStringLiteral("01"), getInstruction, tail});
}

int FindMem(const void* pSub, const void* pMem, int size1, int size2)
{
    if (!pSub || !pMem || size1 <= 0 || size2 < size1)
        return -1;
    const auto* sub = static_cast<const unsigned char*>(pSub);
    const auto* mem = static_cast<const unsigned char*>(pMem);
    const auto* end = mem + size2;
    const auto* hit = std::search(mem, end, sub, sub + size1);
    return hit == end ? -1 : int(hit - mem);
}

int FindMem(const QByteArray& sub, const QByteArray& mem, int size2)
{
    return FindMem(sub.constData(), mem.constData(), int(sub.size()), std::min(size2, int(mem.size())));
}

} // namespace tq::link
