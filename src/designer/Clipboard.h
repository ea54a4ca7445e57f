#pragma once

#include <QByteArray>
#include <QPoint>

#include <memory>
#include <optional>
#include <vector>

class TkmBandView;
class TkmPage;
class TkmView;

// The designer's object clipboard: one stream per copied object (kind
// byte, class name, the object's record). It lives for the whole run, so a
// copy survives closing and opening the designer; it also goes to the
// system clipboard under a private type, so that another designer window
// (or another designer program) can paste it.
class TkmObjectClipboard {
public:
    static constexpr const char* kMimeType = "application/x-kmdesigner-objects";

    static TkmObjectClipboard& Instance();

    // Replaces the content by the objects, in the order given.
    void Copy(const std::vector<TkmView*>& objects);
    // The streams to paste: the system clipboard's when it holds ours,
    // else the designer's own.
    std::vector<QByteArray> Streams() const;
    bool Empty() const;

    static QByteArray StreamOf(TkmView& view);
    // A new object from a stream; nothing when the stream names a class
    // that is not registered or is damaged.
    static std::unique_ptr<TkmView> ObjectOf(const QByteArray& stream);
    static QByteArray Pack(const std::vector<QByteArray>& streams);
    static std::vector<QByteArray> Unpack(const QByteArray& data);

private:
    TkmObjectClipboard() = default;
    // Whether the system clipboard holds copied objects; asked once per
    // change of the system clipboard (asking can wait on another program).
    bool systemHoldsObjects() const;

    std::vector<QByteArray> streams_;
    mutable std::optional<bool> systemHolds_;
    bool watching_ = false;
};

// Pastes the streams onto the page: non-repeatable bands the page already
// has and second one-per-page objects are left out; names already used in
// the report are made unique; the group's top-left corner goes to the first
// grid line of the visible area (the surface's left and top in its scroll
// box given as `origin`, negative when scrolled), and onto a selected band
// every object goes to the band's top. The pasted objects end selected and
// the bands in front; returns them.
std::vector<TkmView*> PasteObjects(TkmPage& page, const std::vector<QByteArray>& streams, int grid, QPoint origin);
