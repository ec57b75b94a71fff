// The fixed sample numbers of the charts gallery.
export const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
export const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];

export const monthly = MONTHS.map((month, i) => ({
  month,
  focus: 52 + ((i * 7) % 23),
  recovery: 30 + ((i * 11) % 17),
  switching: 18 + ((i * 5) % 13),
  hours: 96 + ((i * 13) % 41),
  trend: 100 + i * 3,
  design: 20 + ((i * 3) % 9),
  build: 34 + ((i * 7) % 11),
  comms: 12 + ((i * 5) % 7),
  billable: 60 + ((i * 9) % 25),
  admin: 14 + ((i * 4) % 10),
}));

export const weekly = WEEKDAYS.map((day, i) => ({ day, momentum: 40 + ((i * 17) % 35), signal: 3 + ((i * 5) % 9), switches: 12 + ((i * 7) % 19) }));

export const projectSplit = [
  { name: 'Website Redesign', value: 42, color: '#C77D4C' },
  { name: 'Client Portal', value: 26, color: '#4C93FF' },
  { name: 'Design System', value: 18, color: '#51D982' },
  { name: 'Admin', value: 9, color: '#D9A566' },
];

export const appDistribution = [
  { name: 'VS Code', value: 38, color: '#4C93FF' },
  { name: 'Figma', value: 24, color: '#EF4C45' },
  { name: 'Chrome', value: 21, color: '#F5B73B' },
  { name: 'Slack', value: 11, color: '#8f5bd6' },
];

export const skills = ['Focus', 'Planning', 'Recovery', 'Output', 'Balance', 'Flow'].map((skill, i) => ({ skill, you: 60 + ((i * 13) % 35), team: 55 + ((i * 9) % 30) }));

export const HEAT_ROWS = ['12 AM', '3 AM', '6 AM', '9 AM', '12 PM', '3 PM', '6 PM', '9 PM'];
export const heat = HEAT_ROWS.map((_, r) => WEEKDAYS.map((_, c) => (r >= 2 && r <= 5 ? ((r * 7 + c * 3) % 9) + 1 : (r + c) % 3)));

/** Keystrokes, clicks and drags, scrolls: 14 intensity bars each (0..10). */
export const sessionActivity = [
  { name: 'Keystrokes', bars: [6, 7, 8, 9, 9, 8, 7, 8, 9, 10, 9, 8, 7, 8] },
  { name: 'Clicks & drags', bars: [3, 4, 3, 5, 4, 3, 2, 4, 5, 4, 3, 4, 3, 2] },
  { name: 'Scrolls', bars: [2, 3, 4, 3, 2, 3, 4, 5, 4, 3, 2, 3, 2, 3] },
];

export const redesignApps = [
  { name: 'Figma', share: 46, color: '#EF4C45' },
  { name: 'VS Code', share: 34, color: '#4C93FF' },
  { name: 'Chrome', share: 20, color: '#F5B73B' },
];

export const topApplications = [
  { name: 'VS Code', hours: 18.4, color: '#4C93FF' },
  { name: 'Figma', hours: 11.2, color: '#EF4C45' },
  { name: 'Chrome', hours: 8.7, color: '#F5B73B' },
];

export const billable = { totalHours: 38.5, lift: '+12%', coverage: 72, projects: [
  { name: 'Website Redesign', hours: 17.5, color: '#C77D4C' },
  { name: 'Client Portal', hours: 10.2, color: '#4C93FF' },
] };

/** Switches per ten-minute slot after a meeting; slots four to six spike. */
export const postMeetingSwitches = [4, 5, 3, 14, 17, 12, 6, 4, 5, 3].map((n, i) => ({ slot: `${i * 10}m`, switches: n, alert: i >= 3 && i <= 5 }));

export const energy = [
  { day: 'Monday', energy: 86 },
  { day: 'Friday', energy: 58 },
];
