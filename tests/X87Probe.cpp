// Compiled for the x87 unit on purpose: the check for x87 arithmetic must find it here.
double ScaleOnTheX87Unit(double raw, double divisor) { return raw / divisor; }
