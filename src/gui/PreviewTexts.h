#pragma once

// Numbers of the texts of the preview, search, print and page-list windows.
namespace km::txt::preview {

enum : int {
    FindCaption = 53000,       // "查找文本"
    FindTextLabel = 53001,     // "待查文本(&F)"
    FindOptions = 53002,       // "选项"
    FindCaseSensitive = 53003, // "大小写敏感(&C)"
    FindOrigin = 53004,        // "起点"
    FindFromFirst = 53005,     // "首页(&1)"
    FindFromCurrent = 53006,   // "当前页(&P)"
    ZoomPageWidth = 53020,     // "页宽(&P)"
    ZoomWholePage = 53021,     // "全页(&W)"
    ZoomTwoPages = 53022,      // "双页(&T)"
    HintExit = 53023,          // "关闭预览"
    HintZoom = 53024,          // "放缩"
    HintOpen = 53025,          // "打开报表"
    HintSave = 53026,          // "保存报表"
    HintPrint = 53027,         // "打印报表"
    HintFind = 53028,          // "查找文本"
    EditPage = 53029,          // "编辑页"
    AddPage = 53030,           // "增加页"
    RemovePage = 53031,        // "删除页"
    HintHelp = 53032,          // "显示帮助"
    PrintCaption = 53040,      // "打印"
    PrinterGroup = 53041,      // "打印机"
    Properties = 53042,        // "属性"
    CopiesGroup = 53043,       // "打印份数"
    PageRangeGroup = 53044,    // "页范围"
    AllPages = 53045,          // "全部(&A)"
    CurrentPage = 53046,       // "当前页(&g)"
    PagesLabel = 53047,        // "页(&P):"
    PageListHint = 53048,      // "输入页号或页范围,逗号分隔.例如: 1,3,5-12"
    PrinterName = 53049,       // "名称(&N):"
    CopiesLabel = 53050,       // "打印份数(&c):"
    Collate = 53051,           // "对齐(&l)"
    PrintWhich = 53052,        // "打印(&r)"
    WhichAll = 53053,          // "全部页"
    WhichOdd = 53054,          // "奇数页"
    WhichEven = 53055,         // "偶数页"
    ReportFileFilter = 55211,  // "Report 文件"
};

}  // namespace km::txt::preview
