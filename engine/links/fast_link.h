#pragma once
// Write and verify over the fast link: the same words as WriteAndVerify, with
// far fewer line calls and no fixed waits. Chosen once per update
// (TBupdate::FastLink) in place of WriteAndVerify, right after the chip erase.

class TBupdate;

// Writes and reads back every byte of words 0..HighestWordAddress of the
// controller that the update identified (CpuIndex); false at the first byte
// that does not read back as written. Status text, gauge and pumping as
// WriteAndVerify. After a failure the lines are as the default link leaves
// them; after a success SCK is left high, ready for level 0.
bool FastWriteAndVerify(TBupdate& engine);
