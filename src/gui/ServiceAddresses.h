#pragma once

namespace pollinet::gui {

// The maker's addresses are settings, so that a build never sends anything to a server that
// someone else chose. These are the settings' keys and their defaults, under the reserved
// ".example" domain: nothing is reached until a real address is configured.
inline constexpr char FeedbackHostKey[] = "FeedbackHost";
inline constexpr char DefaultFeedbackHost[] = "feedback.pollinet.example";

inline constexpr char HomePageKey[] = "HomePage";
inline constexpr char DefaultHomePage[] = "https://www.pollinet.example/";

inline constexpr char AcknowledgementsPageKey[] = "AcknowledgementsPage";
inline constexpr char DefaultAcknowledgementsPage[]
    = "https://www.pollinet.example/acknowledgements";

inline constexpr char UninstallPageKey[] = "UninstallPage";
inline constexpr char DefaultUninstallPage[] = "https://www.pollinet.example/uninstall";

} // namespace pollinet::gui
