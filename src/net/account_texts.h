// What the player reads about accounts and logins: the texts of the connect
// server's account answers and of the game server's login results, the
// checks the login and registration forms make before anything is sent,
// and the characters each kind of input box takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovira {

// The text of an account answer; empty for a successful check.
std::string accountResultText(int operation, int result);
// The text of a login result; empty for the codes that mean logged in.
std::string loginResultText(int code);

// The first problem of the login form as a text for the player, empty when
// the form may be sent. field (when given) gets 0 for the account, 1 for the
// password, -1 when valid.
std::string validateLoginForm(std::string_view account, std::string_view password, int* field = nullptr);
// The same for the creation form: field 0 account, 1 e-mail, 2 password,
// 3 confirmation, -1 valid.
std::string validateRegistrationForm(std::string_view account, std::string_view email, std::string_view password,
                                     std::string_view confirmation, int* field = nullptr);

bool isValidEmail(std::string_view text);
// 1 to 10 bytes, neither a quote nor a blank (a remembered account is only
// put back into the form when it still passes).
bool isValidAccountName(std::string_view text);
// At most 10 bytes, neither a quote nor a blank (the login form's rule).
bool isValidLoginPassword(std::string_view text);

// Kinds of account input boxes.
inline constexpr int kAccountBox = 0;
inline constexpr int kPasswordBox = 1;
inline constexpr int kEmailBox = 2;
// Whether an input box of that kind takes the character (a code point).
bool accountCharAllowed(int kind, uint32_t character);

}  // namespace ovira
