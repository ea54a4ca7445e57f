#pragma once

#include "dialogs/StdControl.h"

// A caption on a dialog page. With auto-size on, the object takes the size
// of its caption.
class TkmLabelControl : public TkmStdControl {
public:
    TkmLabelControl();

    QString ClassName() const override { return QStringLiteral("TkmLabelControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // The caption as shown: "&" marks the next character as the accelerator
    // and is not shown itself; "&&" shows one "&".
    QString DisplayText() const;
    // Auto-size: the object's Width and Height become those of the caption.
    void FitToContent() override;

    std::uint8_t Alignment = 0;  // 0 left, 1 right, 2 centre
    bool AutoSize = true;
    QString Caption = QStringLiteral("Label");
    bool WordWrap = false;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};
