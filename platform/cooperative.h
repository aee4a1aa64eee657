#pragma once

// Cooperative yielding: long loops call this once per turn so that the prompt
// thread's steps and pending window events get their chance to run.
void yieldToOthers();
