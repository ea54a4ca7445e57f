/*
 * Holds the joined script text and the reading position, hands out blank-delimited upper-cased
 * tokens, and cuts comments out of the text while recording each cut so location can map positions
 * back to the lines as written.
 */
#include "script/ScriptSource.h"

namespace km::script {

ScriptSource::ScriptSource(const QStringList& lines) : lines_(lines)
{
    for (const QString& line : lines) {
        text_ += line;
        text_ += QLatin1Char('\r');
    }
    text_.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

void ScriptSource::skipBlanks()
{
    // Every character with code 32 or below counts as a blank, including the carriage returns
    // between lines.
    while (pos < text_.size() && text_[pos].unicode() <= 32)
        ++pos;
}

bool ScriptSource::cutComment(qsizetype from)
{
    qsizetype end = -1;
    if (text_[from] == QLatin1Char('{'))
        end = text_.indexOf(QLatin1Char('}'), from + 1);
    else if (text_[from] == QLatin1Char('/') && at(from + 1) == QLatin1Char('/'))
        end = text_.indexOf(QLatin1Char('\r'), from + 2);
    else
        return false;
    // An unclosed comment runs to the end of the text; the cut includes the closing brace or the
    // carriage return.
    const qsizetype length = end < 0 ? text_.size() - from : end - from + 1;
    text_.remove(from, length);
    comments_.emplace_back(from, length);
    return true;
}

QString ScriptSource::nextToken()
{
    for (;;) {
        skipBlanks();
        tokenStart_ = pos;
        const bool quoted = at(pos) == QLatin1Char('\'');
        bool cut = false;
        while (pos < text_.size() && text_[pos].unicode() > 32) {
            if (!quoted && cutComment(pos)) {
                cut = true;
                break;
            }
            ++pos;
        }
        if (cut) {
            // The text after the token start has shifted, so the token is read again from its
            // start.
            pos = tokenStart_;  // read the token anew without the comment
            continue;
        }
        const QString token = text_.mid(tokenStart_, pos - tokenStart_).toUpper();
        return token.isEmpty() ? QStringLiteral(" ") : token;
    }
}

QString ScriptSource::location(qsizetype position) const
{
    while (position < text_.size() && text_[position].unicode() <= 32)
        ++position;
    qsizetype original = position;
    for (const auto& [start, length] : comments_) {
        if (start <= position)
            original += length;
    }
    int line = 1;
    for (const QString& l : lines_) {
        if (original <= l.size())
            break;
        original -= l.size() + 1;
        ++line;
    }
    return QStringLiteral("Line %1/%2").arg(line).arg(original + 1);
}

}  // namespace km::script
