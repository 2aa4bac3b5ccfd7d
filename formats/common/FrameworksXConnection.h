#pragma once

// A round trip on the framework's own X connection: when it returns, the
// server has carried out every request the framework made on it, so what the
// framework created exists there for other connections to use.
//
// It asks the server nothing the framework keeps: a question for the mouse
// buttons would mark the framework's button state stale, and the next pointer
// move it read would then take the buttons as they stand at that later
// moment, turning a move made before a click into a press.
//
// On the thread that holds the message-thread role.
void roundTripOnTheFrameworksConnection();
