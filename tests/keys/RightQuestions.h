// The rights questions a handler asks while one of these is alive, in the order asked.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "host/security/SecurityRights.h"

class RightQuestions {
  public:
    using Question = std::tuple<int, int64_t, int>;  // entity type, entity id, right

    RightQuestions() {
        asked().clear();
        secrights::watchRightQuestions(&record);
    }
    ~RightQuestions() { secrights::watchRightQuestions(nullptr); }
    RightQuestions(const RightQuestions&) = delete;
    RightQuestions& operator=(const RightQuestions&) = delete;

    // The questions on entities of one type.
    std::vector<Question> on(int entityType) const {
        std::vector<Question> found;
        for (const Question& q : asked())
            if (std::get<0>(q) == entityType) found.push_back(q);
        return found;
    }

  private:
    static std::vector<Question>& asked() {
        static std::vector<Question> questions;
        return questions;
    }
    static void record(uint64_t, int entityType, int64_t entityId, int right) {
        asked().emplace_back(entityType, entityId, right);
    }
};
