#pragma once

// A play head whose host's call the glue cuts into pieces (each no longer
// than the processor was prepared for) tells where the current piece starts
// within that call. The host's position belongs to the call as a whole: a
// later piece cannot be a jump, and the next call is measured from where
// the call began and its full length.

class PieceOfHostCall
{
public:
    virtual ~PieceOfHostCall() = default;

    // Audio thread: samples from the start of the host's call to this piece.
    virtual int getOffsetInHostCall() const noexcept = 0;
};
