#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The new-report dialog ("新建报表") over the templates (".kmt") the
// program finds, and the new-template dialog ("新建报表模板").
namespace km::design {

// Where templates are looked for: the program's folder, the user's data
// folder, and the templates shipped with the program (its "templates"
// folder in the build, its share folder when installed).
QStringList TemplateFolders();
// The ".kmt" files of the folders (no folders), by folder, then by name.
QStringList ListTemplates(const QStringList& folders);

std::optional<QString> ChooseTemplateFile(QWidget* parent, const QStringList& folders);
bool DescribeNewTemplate(QWidget* parent, QStringList& description, QImage& picture);

}  // namespace km::design
