#pragma once

#include <ctime>

// A point in time as calendar fields, in UTC.
typedef struct _cef_time_t {
  int year;          // four digits
  int month;         // 1 to 12
  int day_of_week;   // 0 (Sunday) to 6
  int day_of_month;  // 1 to 31
  int hour;
  int minute;
  int second;
  int millisecond;
} cef_time_t;

// Conversions return 1 on success and 0 for a time that has no such form.
int cef_time_to_timet(const cef_time_t* cef_time, time_t* time);
int cef_time_from_timet(time_t time, cef_time_t* cef_time);
// Seconds since the Unix epoch, with fractions.
int cef_time_to_doublet(const cef_time_t* cef_time, double* time);
int cef_time_from_doublet(double time, cef_time_t* cef_time);
int cef_time_now(cef_time_t* cef_time);
