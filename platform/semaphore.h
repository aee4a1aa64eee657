#pragma once

// A counting semaphore for cooperative code on the user-interface thread: a
// waiting take lets events run until a permit is free.
class Semaphore
{
public:
    explicit Semaphore(int permits = 1);

    // Takes a permit if one is free, without waiting.
    bool TrySignal();
    // Takes a permit, running events until one is free.
    void Signal();
    // Gives a permit back; never more than the semaphore was made with.
    void Release();

    int available() const { return m_available; }

private:
    int m_permits;
    int m_available;
};
