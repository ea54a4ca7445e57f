#pragma once

// Numbers of the program's texts (LoadText) that code refers to by name.
// Designer window and command texts start at 53000, shared texts at 55000,
// function descriptions at 55360.
namespace km::txt {

enum TextId : int {
    DesignerCaption = 53080,     // "设计器"
    Ok = 55000,                  // "确认"
    Cancel = 55001,              // "取消"
    PageWord = 55004,            // "页"
    DeletePageQuestion = 55005,  // "删除该页吗?"
    Confirm = 55006,             // "确认" (question caption)
    VirtualPrinter = 55007,      // "虚拟打印机"
    FirstBandType = 55077,       // "报表标题", one per band type up to 55099
    BooleanTexts = 55170,        // 55170-55173: "0;1", "否;是", "_;x", "假;真"
    DateFormats = 55175,         // 55175-55177
    TimeFormats = 55179,         // 55179-55182
    Of = 55199,                  // "从" (page N of M)
    EvaluationError = 55200,     // "计算时发生错误"
    ReportLabel = 55201,         // "报表:"
    ObjectLabel = 55202,         // "对象:"
    PreparingReport = 55203,     // "正在准备报表"
    FirstPassPrefix = 55204,     // "进行第一次处理:"
    ProcessingPage = 55205,      // "正在处理页:"
    ErrorCaption = 55206,        // "错误"
    PreviewCaption = 55207,      // "预览"
    PrintingPage = 55208,        // "正在打印页:"
    Untitled = 55209,            // "Untitled"
    PrinterError = 55210,        // "所选打印机错误"
    TextFileFilter = 55212,      // "ASCII Text 文件"
    RtfFileFilter = 55218,       // "Rich Text 文件"
    CsvFileFilter = 55219,       // "CSV 文件"
    HtmlFileFilter = 55220,      // "HTML 文件"
    SaveChanges = 55306,         // "保存变动"
    DefaultCharset = 55337,      // "1"
    UnsupportedTemplate = 55345, // "不支持的KMF格式"
    AllFunctions = 55348,        // "所有函数"
    DefaultBin = 55435,          // "缺省"
    UndefinedSymbol = 55439,     // "符号没定义"
    DatabaseCategory = 55620,    // "Database"
    FieldIsNullHelp = 55621,     // "FIELDISNULL(<FieldName>)/..."
    PasswordCaption = 55653,     // "Password"
    PasswordPrompt = 55654,      // "Enter password for opening report"
    PasswordRetype = 55655,      // "Retype password for validate"
};

}  // namespace km::txt
