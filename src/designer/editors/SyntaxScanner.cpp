/*
 * Gives every character of a script or SQL text a syntax code in one left-to-right pass. run skips
 * characters that cannot open a token and hands the rest to token, which consumes a word, comment
 * or string and marks its span in a byte array that is as long as the text and starts all plain.
 * The keyword list is wrapped in commas so that a word matches only a whole entry. SyntaxStyle
 * turns each code into colour, bold and italic.
 */
#include "designer/editors/SyntaxScanner.h"

namespace km::design {

namespace {

const char kScriptKeywords[] =
    "and,array,as,begin,case,class,const,constructor,destructor,div,do,downto,else,end,except,finally,for,"
    "forward,function,goto,if,is,in,inherited,label,mod,nil,not,object,of,on,or,override,private,procedure,"
    "program,property,protected,public,raise,record,repeat,set,shl,shr,string,then,to,try,type,until,uses,var,"
    "virtual,while,with,xor";

const char kSqlKeywords[] =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,cast,check,"
    "column,commit,committed,computed,conditional,constraint,containing,count,create,current,cursor,database,"
    "debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,entry_point,escape,exception,"
    "execute,exists,exit,external,extract,filter,for,foreign,from,full,function,generator,grant,group,having,if,"
    "in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,of,on,"
    "only,or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,read,retain,"
    "returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,suspend,table,then,to,"
    "transaction,trigger,uncommitted,union,unique,update,user,using,view,wait,when,where,while,with,work";

// Only ASCII letters and the underscore count, so words in other scripts are skipped character by
// character and stay plain.
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isWordChar(QChar c) { return isLetter(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }

// The punctuation is here because it may open a comment or string. When it does not, for example a
// lone '-' in a script, token steps past it by one character.
bool startsToken(QChar c)
{
    const char16_t u = c.unicode();
    return u == '"' || u == '\'' || u == '(' || u == '-' || u == '/' || u == '{' || isLetter(c);
}

class Scanner {
public:
    // For None the keyword list is empty and keywords_ is just two commas, which the size check in
    // token relies on.
    Scanner(const QString& text, TkmSyntaxLanguage language)
        : text_(text), language_(language), codes_(text.size(), scPlain),
          keywords_(QLatin1Char(',') + SyntaxKeywords(language) + QLatin1Char(','))
    {
    }

    QByteArray run()
    {
        qsizetype pos = 0;
        while (pos < text_.size()) {
            if (!startsToken(text_.at(pos))) {
                ++pos;
                continue;
            }
            pos = token(pos);
        }
        return codes_;
    }

private:
    // Needs both characters inside the text, so a single '/' or '(' at the very end never opens a
    // comment.
    bool at(qsizetype pos, const char* pair) const
    {
        return pos + 1 < text_.size() && text_.at(pos) == QLatin1Char(pair[0]) &&
               text_.at(pos + 1) == QLatin1Char(pair[1]);
    }

    // Marks [from, to) with the code; control characters stay plain unless
    // the token runs on past them.
    void mark(qsizetype from, qsizetype to, TkmSyntaxCode code, bool markBreaks = false)
    {
        // Also bounded by the text size, because comment can pass an end at the text's length.
        for (qsizetype i = from; i < to && i < text_.size(); ++i)
            if (text_.at(i).unicode() > 31 || markBreaks)
                codes_[i] = code;
    }

    qsizetype lineEnd(qsizetype pos) const
    {
        const qsizetype end = text_.indexOf(QLatin1Char('\n'), pos);
        return end < 0 ? text_.size() : end;
    }

    // A comment up to and including the closing text, searched from `from`;
    // an unclosed one runs to the end of the text.
    qsizetype comment(qsizetype start, qsizetype from, const QString& closing)
    {
        const qsizetype found = text_.indexOf(closing, from);
        const qsizetype end = found < 0 ? text_.size() : found + closing.size();
        // Line breaks inside a block comment are marked as comment (markBreaks), so a line that
        // starts inside the comment can be recognised.
        mark(start, end, scComment, true);
        return end;
    }

    qsizetype token(qsizetype pos)
    {
        const QChar c = text_.at(pos);
        const bool script = language_ == TkmSyntaxLanguage::Script;
        const bool sql = language_ == TkmSyntaxLanguage::Sql;
        if (isLetter(c)) {
            qsizetype end = pos + 1;
            while (end < text_.size() && isWordChar(text_.at(end)))
                ++end;
            // Example: "Begin" becomes ",begin,", which is found in the script list. "beg" becomes
            // ",beg,", which is not found, because the commas anchor the match to whole entries.
            const QString word = QLatin1Char(',') + text_.mid(pos, end - pos).toLower() + QLatin1Char(',');
            // The size check skips the lookup when the language has no keywords.
            mark(pos, end, keywords_.size() > 2 && keywords_.contains(word) ? scKeyword : scPlain);
            return end;
        }
        // A line comment stops before the '\n', so the break itself stays plain.
        if ((script && at(pos, "//")) || (sql && at(pos, "--"))) {
            const qsizetype end = lineEnd(pos);
            mark(pos, end, scComment);
            return end;
        }
        if (script && c == QLatin1Char('{'))
            return comment(pos, pos, QStringLiteral("}"));
        if (script && at(pos, "(*"))
            return comment(pos, pos, QStringLiteral("*)"));
        if (sql && at(pos, "/*"))
            return comment(pos, pos, QStringLiteral("*/"));
        // Scripts quote only with single quotes, and SQL also with double quotes. A string ends at
        // the first quote character the language allows, whichever one opened it, or it stops
        // unclosed just before a line break.
        if (c == QLatin1Char('\'') || (sql && c == QLatin1Char('"'))) {
            qsizetype end = pos + 1;
            while (end < text_.size()) {
                const QChar e = text_.at(end);
                if (e == QLatin1Char('\'') || (sql && e == QLatin1Char('"'))) {
                    ++end;
                    break;
                }
                if (e == QLatin1Char('\n') || e == QLatin1Char('\r'))
                    break;
                ++end;
            }
            mark(pos, end, scString);
            return end;
        }
        // A token-starting character that opens nothing here counts as one plain character.
        return pos + 1;
    }

    const QString& text_;
    TkmSyntaxLanguage language_;
    QByteArray codes_;
    QString keywords_;
};

}  // namespace

// Keyword lists are lower case, matching the toLower in token.
QString SyntaxKeywords(TkmSyntaxLanguage language)
{
    switch (language) {
    case TkmSyntaxLanguage::Script: return QString::fromLatin1(kScriptKeywords);
    case TkmSyntaxLanguage::Sql: return QString::fromLatin1(kSqlKeywords);
    case TkmSyntaxLanguage::None: break;
    }
    return QString();
}

QByteArray ScanSyntax(const QString& text, TkmSyntaxLanguage language) { return Scanner(text, language).run(); }

TkmSyntaxStyle SyntaxStyle(TkmSyntaxCode code)
{
    switch (code) {
    // Comments get their own colour in italic. Keywords are bold in the default colour. Strings
    // and plain text get the default style.
    case scComment: return {QColor(0x00, 0x00, 0x80), false, true};
    case scKeyword: return {QColor(), true, false};
    case scString:
    case scPlain: break;
    }
    return {};
}

}  // namespace km::design
