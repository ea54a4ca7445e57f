#pragma once

#include "script/PostfixProgram.h"

#include <QHash>
#include <QString>

#include <memory>

namespace km::script {

// Read programs by their text. Bounded: when full it starts over, so that
// expressions made up at run time cannot make it grow without end. Programs
// are shared, so one that is running survives being dropped from the cache.
class ProgramCache {
public:
    static constexpr qsizetype kCapacity = 4096;

    std::shared_ptr<const PostfixProgram> find(const QString& text) const { return programs_.value(text); }

    void insert(const QString& text, std::shared_ptr<const PostfixProgram> program)
    {
        if (programs_.size() >= kCapacity)
            programs_.clear();
        programs_.insert(text, std::move(program));
    }

private:
    QHash<QString, std::shared_ptr<const PostfixProgram>> programs_;
};

}  // namespace km::script
