// The last few answers of a costly function whose answer depends on its question alone, for
// callers that ask the same few questions over and over (the files of one folder share their
// folder names and much of their tag values).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

template <typename Question, typename Answer, std::size_t Size = 8>
class RecentAnswers
{
public:
    const Answer *find(const Question &question) const
    {
        for (std::size_t i = 0; i < m_used; ++i) {
            if (m_slots[i].question == question)
                return &m_slots[i].answer;
        }
        return nullptr;
    }

    // Takes the place of the oldest answer kept.
    const Answer &remember(Question question, Answer answer)
    {
        Slot &slot = m_slots[m_next];
        slot.question = std::move(question);
        slot.answer = std::move(answer);
        m_next = (m_next + 1) % Size;
        m_used = std::min(m_used + 1, Size);
        return slot.answer;
    }

    void clear()
    {
        m_slots.fill({});
        m_next = 0;
        m_used = 0;
    }

private:
    struct Slot
    {
        Question question {};
        Answer answer {};
    };
    std::array<Slot, Size> m_slots {};
    std::size_t m_next = 0;
    std::size_t m_used = 0;
};
