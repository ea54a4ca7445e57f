/*
 * Checks the script interpreter end to end. Scripts are compiled into flat lines: conditional
 * jump, jump, evaluation and assignment, which the tests render in readable form. The compiled
 * lines are then run against a TkmVariables store, or against a subclass that records its virtual
 * reads, writes and calls. Parameter tables pin the compiled listing, the variables left after a
 * run, and the exact "Line row/column: text" compile errors. Single tests cover compiling in
 * place, stop checks, error propagation, call collection and size limits. compile() is the shared
 * entry point: it fails the test on any compile error unless the caller asks to receive the
 * errors.
 */
#include "platform/Error.h"
#include "script/Interpreter.h"
#include "script/ScriptTestSupport.h"
#include "script/Variables.h"
#include "support/TestSupport.h"

using km::Variant;
using km::script::TkmInterpretator;
using km::script::TkmVariableInterpretator;
using km::script::TkmVariables;

namespace {

// Splits only on '\n', so a "\r\n" script keeps a trailing '\r' on each line, and an empty text
// still yields one empty line.
QStringList sourceLines(const char* text) { return QString::fromUtf8(text).split(QLatin1Char('\n')); }

// Rebuilds a jump target from the two characters after the kind code: line[1] is the low part and
// line[2] is shifted up by 8. For example, characters 4 and 1 give 4 + 256 = 260. The line must
// have at least three characters.
int targetOf(const QString& line) { return line[1].unicode() | (line[2].unicode() << 8); }

// A compiled line in readable form: "JZ 3 cond", "JMP 3", "EVAL expr", "SET name expr".
QString showLine(const QString& line)
{
    // The first character selects the kind. 1 is a conditional jump whose postfix condition starts
    // at index 3, after the target. 2 is a plain jump. 3 is an evaluation whose postfix starts at
    // index 1. Any other first character is an assignment, rendered whole, target name included.
    switch (line[0].unicode()) {
    case 1: return QStringLiteral("JZ %1 ").arg(targetOf(line)) + kmtest::showPostfix(line.mid(3));
    case 2: return QStringLiteral("JMP %1").arg(targetOf(line));
    case 3: return QStringLiteral("EVAL ") + kmtest::showPostfix(line.mid(1));
    default: return QStringLiteral("SET ") + kmtest::showPostfix(line);
    }
}

// Runs CompileScript and returns its output. Without an errors pointer, any compile error fails
// the current expectation, with the messages joined by newlines. With a pointer, the errors are
// handed back unchecked so that error tests can compare them exactly.
QStringList compile(TkmInterpretator& interpreter, const char* script, QStringList* errors = nullptr)
{
    QStringList compiled;
    QStringList errorList;
    interpreter.CompileScript(sourceLines(script), compiled, errorList);
    if (errors)
        *errors = errorList;
    else
        EXPECT_TRUE(errorList.isEmpty()) << errorList.join(QLatin1Char('\n')).toStdString();
    return compiled;
}

// "name=value" for every variable, in order.
QString listVariables(const TkmVariables& variables)
{
    QStringList out;
    // Walks the store by index, so expected strings follow the store's index order; in for_loop,
    // k, assigned first, is listed before i.
    for (int i = 0; i < variables.Count(); ++i)
        out.append(variables.GetNameAt(i) + QLatin1Char('=') + variables.GetValueAt(i).toString());
    return out.join(QLatin1Char(';'));
}

// ---- compiled form ----------------------------------------------------------------

struct ListingCase {
    // Used both as the gtest case name and as the text PrintTo shows.
    const char* name;
    const char* script;
    // Expected compiled lines as rendered by showLine, one entry per compiled line.
    QStringList lines;
};

// Lets gtest print only the case name for a failing parameter instead of a byte dump of the
// struct.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class InterpreterListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(InterpreterListing, FlattensIntoCompiledLines)
{
    TkmInterpretator interpreter;
    QStringList shown;
    // compile() without an errors pointer makes any compile error fail this case before the
    // listing is compared.
    for (const QString& line : compile(interpreter, GetParam().script))
        shown.append(showLine(line));
    EXPECT_EQ(shown, GetParam().lines);
}

// Jump targets are indexes into the compiled list, and a target one past the last index ends the
// run. In for, index 0 sets i, index 1 tests i <= n and leaves to 5, indexes 2 and 3 run the body
// and the increment, and index 4 jumps back to 1. Labels emit no line, so label 10 resolves to
// index 0. Without begin/end only the first statement is compiled. A bare Exit gains the argument
// 0, and an indexed target becomes a SETARRAY evaluation.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpreterListing,
    ::testing::Values(
        ListingCase{"if_else", "begin if x > 1 then y := 1 else y := 2 end",
                    {"JZ 3 x 1 >", "SET y 1 ", "JMP 4", "SET y 2 "}},
        ListingCase{"if_without_else", "if a then b := 1", {"JZ 2 a ", "SET b 1 "}},
        ListingCase{"while", "while i < 3 do i := i + 1", {"JZ 3 i 3 <", "SET i i 1 +", "JMP 0"}},
        ListingCase{"repeat", "repeat i := i + 1 until i >= 5", {"SET i i 1 +", "JZ 0 i 5 {>=}"}},
        ListingCase{"for", "for i := 1 to n do k := k + 1",
                    {"SET i 1 ", "JZ 5 i n {<=}", "SET k k 1 +", "SET i i 1 +", "JMP 1"}},
        ListingCase{"goto_label", "begin 10: x := x + 1; if x < 5 then goto 10 end",
                    {"SET x x 1 +", "JZ 3 x 5 <", "JMP 0"}},
        ListingCase{"procedure_and_method_calls", "begin ShowBand(Band1); Memo1.Memo.Add('a') end",
                    {"EVAL ShowBand(Band1)", "EVAL Memo1.Memo.Add('a')"}},
        ListingCase{"call_without_arguments", "begin Exit end", {"EVAL Exit(0)"}},
        ListingCase{"indexed_designator", "Arr[i] := 5", {"EVAL SETARRAY(Arr, i, 5)"}},
        ListingCase{"comments_are_removed", "begin {comment} x := 1; // rest\nend", {"SET x 1 "}},
        ListingCase{"only_first_statement", "a := 1; b := 2", {"SET a 1 "}},
        ListingCase{"empty_script", "", {}},
        ListingCase{"blank_script", "   \n  ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// CompileScript must read all of its source before writing the target, because here both are the
// same list: three source lines become one compiled line.
TEST(InterpreterCompile, SourceAndTargetMayBeOneList)
{
    TkmInterpretator interpreter;
    QStringList script{QStringLiteral("begin"), QStringLiteral("  a := 2"), QStringLiteral("end")};
    QStringList errors;
    interpreter.CompileScript(script, script, errors);
    // ASSERT rather than EXPECT, so that script[0] is never read from an empty list.
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(showLine(script[0]), QStringLiteral("SET a 2 "));
}

// ---- running ------------------------------------------------------------------------

struct RunCase {
    const char* name;
    const char* script;
    // Expected listVariables output after the run, as "name=value" pairs joined by ';'.
    const char* variables;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class InterpreterRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(InterpreterRun, LeavesVariables)
{
    TkmVariables variables;
    TkmVariableInterpretator interpreter(variables);
    // A compile error would fail the case inside compile(); the compiled lines are still run.
    interpreter.RunScript(compile(interpreter, GetParam().script));
    EXPECT_EQ(listVariables(variables), QString::fromUtf8(GetParam().variables));
}

// for_loop ends with i=4 because the increment runs before the test 4 <= 3 fails.
// for_loop_not_entered keeps i=5 from its initial assignment, and k stays 0. COPY('abcdef', 2, 3)
// is 1-based, giving "bcd". The doubled quote in 'it''s' stores a single quote. The exit cases
// show that the statements after Exit are never run.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpreterRun,
    ::testing::Values(
        RunCase{"block", "begin a := 1; b := a + 1 end", "a=1;b=2"},
        RunCase{"statements_without_block", "a := 1; b := 2", "a=1"},
        RunCase{"for_loop", "begin k := 0; for i := 1 to 3 do k := k + 1 end", "k=3;i=4"},
        RunCase{"for_loop_not_entered", "begin k := 0; for i := 5 to 3 do k := k + 1 end", "k=0;i=5"},
        RunCase{"repeat_until", "begin i := 0; repeat i := i + 1 until i >= 5 end", "i=5"},
        RunCase{"while_loop", "begin w := 0; while w < 3 do w := w + 1 end", "w=3"},
        RunCase{"goto_loop", "begin x := 0; 10: x := x + 1; if x < 5 then goto 10 end", "x=5"},
        RunCase{"if_then_block", "begin x := 5; if x > 1 then begin y := 1; z := 2 end else y := 3 end",
                "x=5;y=1;z=2"},
        RunCase{"if_else_branch", "begin x := 0; if x > 1 then y := 1 else y := 3 end", "x=0;y=3"},
        RunCase{"exit_stops", "begin x := 1; Exit; x := 2 end", "x=1"},
        RunCase{"exit_zero_stops", "begin x := 1; exit(0); x := 2 end", "x=1"},
        RunCase{"strings_and_comments",
                "begin\n  s := 'it''s'; { note }\n  t := s + COPY('abcdef', 2, 3) // tail\nend",
                "s=it's;t=it'sbcd"},
        RunCase{"multi_line_statements", "begin\n\tx :=\n  1 +\n  2;\n\ty := x * 2\nend", "x=3;y=6"}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding a number to a string raises km::Error out of RunScript. The assignment before it stays in
// the store, and the one after it never runs.
TEST(InterpreterRunning, ErrorStopsTheRunAndPropagates)
{
    TkmVariables variables;
    TkmVariableInterpretator interpreter(variables);
    const QStringList compiled = compile(interpreter, "begin a := 1; b := 'x' + 1; c := 3 end");
    EXPECT_THROW(interpreter.RunScript(compiled), km::Error);
    EXPECT_EQ(listVariables(variables), QStringLiteral("a=1"));
}

TEST(InterpreterRunning, StopCheckEndsALoopWithoutEnd)
{
    TkmVariables variables;
    TkmVariableInterpretator interpreter(variables);
    int checks = 0;
    // The check answers true from its 101st call on, so the endless while must stop at some check.
    // x above 10 shows that the loop ran for a while first.
    interpreter.SetStopCheck([&checks] { return ++checks > 100; });
    interpreter.RunScript(compile(interpreter, "begin x := 0; while 1 do x := x + 1 end"));
    EXPECT_GT(variables.GetVariable(QStringLiteral("x")).toInt(), 10);
}

// A local subclass replaces the variable store, so each assignment and call goes through the
// overridden virtuals, where the test can see the exact names and values.
TEST(InterpreterRunning, AssignmentsAndCallsReachTheVirtualOperations)
{
    class Recording : public TkmInterpretator {
    public:
        // The plain name i arrives upper-cased as "I" and reads as 2; every other name reads as 0.
        void ReadValue(const QString& name, Variant& value) override { value = Variant(name == QLatin1String("I") ? 2 : 0); }
        void WriteValue(const QString& name, const Variant& value) override
        {
            log.append(name + QLatin1Char('=') + value.toString());
        }
        void RunFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                         Variant&) override
        {
            log.append(name + QLatin1Char('(') + p1.toString() + QLatin1Char('|') + p2.toString() +
                       QLatin1Char('|') + p3.toString() + QLatin1Char(')'));
        }
        QStringList log;
    } interpreter;
    // Arr[i] := i * 3 reaches RunFunction as SETARRAY with its untrimmed argument texts "Arr", "
    // i" and " i * 3", not their values. Memo1.Height := i + 1 reaches WriteValue with the name as
    // written and the value 2 + 1 = 3.
    interpreter.RunScript(compile(interpreter, "begin Arr[i] := i * 3; Memo1.Height := i + 1 end"));
    EXPECT_EQ(interpreter.log, QStringList({"SETARRAY(Arr| i| i * 3)", "Memo1.Height=3"}));
}

// Calls are found in a conditional jump's condition, in an assignment's expression and in a bare
// evaluation, in compiled-line order. Names match regardless of case, as "sum" finds SUM, and
// jump-only lines add nothing.
TEST(InterpreterCollect, FindsCallsInEveryKindOfLine)
{
    TkmInterpretator interpreter;
    const QStringList compiled =
        compile(interpreter, "begin if SUM([a]) > 1 then x := COUNT(b) + 1; SUM(c); goto 1; 1: end");
    TkmVariables variables;
    QStringList output;
    interpreter.CollectScriptCalls(compiled, {QStringLiteral("sum"), QStringLiteral("COUNT")}, variables, output);
    EXPECT_EQ(output, QStringList({"SUM([a])", "COUNT(b)", "SUM(c)"}));
}

// ---- compile errors -----------------------------------------------------------------

struct ErrorCase {
    const char* name;
    const char* script;
    // Expected error text, exactly one entry, in the form "Line row/column: message" with 1-based
    // row and column.
    const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class InterpreterCompileError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(InterpreterCompileError, ReportsLineColumnAndText)
{
    TkmInterpretator interpreter;
    QStringList errors;
    // The errors pointer stops compile() from failing the case, so the messages can be compared
    // here.
    compile(interpreter, GetParam().script, &errors);
    EXPECT_EQ(errors, QStringList{QString::fromUtf8(GetParam().error)});
}

// In missing_semicolon, y sits at column 14 of "begin x := 1 y". Comments count toward columns, as
// the two comment cases show. A script that ends early reports row 2, column 1, one line past the
// last line. A bare "Exit" without begin/end is read as an assignment, so it reports a missing
// ":=".
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpreterCompileError,
    ::testing::Values(
        ErrorCase{"missing_semicolon", "begin x := 1 y := 2 end", "Line 1/14: Need \";\" or \"end\" here"},
        ErrorCase{"column_after_comment", "begin\n  x := 1;\n  {c} y := 2 z := 3\nend",
                  "Line 3/14: Need \";\" or \"end\" here"},
        ErrorCase{"column_after_line_comment", "begin // c\n x := 1 y := 2 end", "Line 2/9: Need \";\" or \"end\" here"},
        ErrorCase{"missing_end", "begin x := 1;", "Line 2/1: Need \";\" or \"end\" here"},
        ErrorCase{"lone_call_without_end", "Exit", "Line 2/1: Need \":=\" here"},
        ErrorCase{"missing_assign", "begin x = 1 end", "Line 1/9: Need \":=\" here"},
        ErrorCase{"missing_then", "if x > 1 y := 1", "Line 1/10: Need \"then\" here"},
        ErrorCase{"missing_do", "while x < 1 x := 1", "Line 1/13: Need \"do\" here"},
        ErrorCase{"missing_to", "for i := 1 do x := 1", "Line 1/12: Need \"to\" here"},
        ErrorCase{"missing_for_do", "for i := 1 to 3 x := 1", "Line 1/17: Need \"do\" here"},
        ErrorCase{"missing_until", "repeat x := 1 x := 2 until x", "Line 1/15: Need \";\" or \"until\" here"},
        ErrorCase{"goto_needs_number", "goto x", "Line 1/6: \"goto\" label must be a number"},
        ErrorCase{"missing_parenthesis", "begin x := (1 + 2; end", "Line 1/18: Need \")\" here"},
        ErrorCase{"missing_bracket", "begin x := [abc end", "Line 1/12: Need \"]\" here"},
        ErrorCase{"missing_comma", "begin x := f(1 2) end", "Line 1/16: Need \",\" or \")\" here"},
        ErrorCase{"missing_index_bracket", "begin a[1 := 2 end", "Line 1/11: Need \"]\" here"},
        ErrorCase{"unterminated_string", "begin x := 'abc end", "Line 1/12: Unterminated string"},
        ErrorCase{"missing_operand", "begin x := ; end", "Line 1/12: Need expression here"},
        ErrorCase{"undefined_label", "begin goto 20 end", "Line 1/12: Undefined label \"20\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterpreterLimits, OverlongScriptIsRefused)
{
    TkmInterpretator interpreter;
    QStringList compiled;
    QStringList errors;
    // A single 33000-character line is refused with one error at column 32001, and no compiled
    // line is kept.
    interpreter.CompileScript({QStringLiteral("x := ") + QString(33000, QLatin1Char('1'))}, compiled, errors);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Line 1/32001: Script is too long")});
    EXPECT_TRUE(compiled.isEmpty());
}

TEST(InterpreterLimits, TooManyLabelsAreRefused)
{
    QString script = QStringLiteral("begin");
    // Labels 1 to 102 each prefix an assignment. Only the message suffix is checked, because the
    // reported position depends on which label crosses the limit.
    for (int i = 1; i <= 102; ++i)
        script += QStringLiteral(" %1: x := 1;").arg(i);
    script += QStringLiteral(" end");
    TkmInterpretator interpreter;
    QStringList compiled;
    QStringList errors;
    interpreter.CompileScript({script}, compiled, errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QLatin1String(": Too many labels"))) << errors[0].toStdString();
}

TEST(InterpreterLimits, UndefinedLabelDoesNotJumpAnywhere)
{
    TkmVariables variables;
    TkmVariableInterpretator interpreter(variables);
    QStringList errors;
    // The undefined label is reported, but the compiled lines are still run below.
    const QStringList compiled = compile(interpreter, "begin x := 1; goto 12337; x := 2 end", &errors);
    ASSERT_EQ(errors.size(), 1);
    interpreter.RunScript(compiled);
    // Only x=1 remains, so the run does not continue past the goto to x := 2.
    EXPECT_EQ(listVariables(variables), QStringLiteral("x=1"));
}

}  // namespace
