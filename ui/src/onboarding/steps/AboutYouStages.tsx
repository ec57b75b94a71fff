// The illustrations beside the "Get started" steps: where the link was found,
// a sample workspace for the role, the old tool beside Vantory's timeline and
// the planner that comes later. They only illustrate the answers.
import { BILLING_MINDED_STYLES } from '../model/journeyConstants';

const FOUND_IN: Record<string, string> = {
  friend: 'A message from a friend: “You should try Vantory.”',
  ai: 'An AI chat: “A time tracker that follows your apps? Try Vantory.”',
  google: 'A search: “time tracker that tracks apps automatically”',
  youtube: 'A video: “How I see where my week goes”',
  tiktok: 'A video: “How I see where my week goes”',
  instagram: 'A post: “My week, hour by hour”',
  linkedin: 'A post: “My week, hour by hour”',
  x: 'A post: “My week, hour by hour”',
  reddit: 'A post: “What do you use to track your time?”',
  newsletter: 'A newsletter: “Tools we liked this month”',
  producthunt: 'A launch page: “Vantory, a candle for your working day”',
  other: 'A link, somewhere out there.',
};

export function SourceStage({ source }: { source: string }) {
  return (
    <div className="onb-stage-card">
      {source && <p>{FOUND_IN[source] ?? FOUND_IN.other}</p>}
      <p className="onb-stage-caption">{source ? 'And here you are.' : 'However you found me, welcome.'}</p>
    </div>
  );
}

const ROLE_PROJECTS: Record<string, string[]> = {
  'Software / engineering': ['API migration', 'Code review', 'On-call'],
  Design: ['Brand refresh', 'App screens', 'Design system'],
  Product: ['Roadmap', 'User interviews', 'Launch plan'],
  Marketing: ['Spring campaign', 'Newsletter', 'Site copy'],
  'Writing / content': ['Long read', 'Editing', 'Pitches'],
  'Sales / consulting': ['Client workshop', 'Proposals', 'Follow-ups'],
  Creator: ['Next video', 'Editing', 'Sponsors'],
};
const STYLE_LINES: Record<string, string> = {
  Employee: 'Your hours, clear at the end of the week.',
  Freelancer: 'Every client’s hours, ready to bill.',
  'Agency / studio owner': 'Every client’s hours, ready to bill.',
  Founder: 'Where your week really goes.',
  Student: 'Study time you can see.',
};

const SAMPLE_COLOURS = ['#C77D4C', '#5B8DEF', '#8A8F98'];

export function WorkStage({ role, style }: { role: string; style: string }) {
  const projects = ROLE_PROJECTS[role] ?? ['Deep work', 'Meetings', 'Admin'];
  return (
    <div className="onb-stage-card">
      <div className="onb-ws" role="list" aria-label="A sample workspace">
        <div className="onb-ws__node" role="listitem">
          <span className="onb-ws__kind">Workspace</span>
          <span className="onb-ws__name">Your workspace</span>
        </div>
        {projects.map((p, i) => (
          <div key={p} className="onb-ws__node onb-ws__node--project" role="listitem">
            <span className="onb-ws__kind">Project</span>
            <span className="onb-ws__name">
              <span className="onb-dot" style={{ background: SAMPLE_COLOURS[i % SAMPLE_COLOURS.length] }} />
              {p}
            </span>
          </div>
        ))}
      </div>
      {style && <p>{STYLE_LINES[style]}</p>}
      {BILLING_MINDED_STYLES.includes(style) && <p className="onb-tag">Hourly rates switched on</p>}
    </div>
  );
}

export function TrackerStage() {
  return (
    <div className="onb-stage-pair">
      <div className="onb-stage-card onb-faint">
        <p>9:00 – 17:00 · Work</p>
        <p className="onb-stage-caption">Start, stop, one entry.</p>
      </div>
      <div className="onb-stage-card">
        <p>Editor · Browser · Away 6m · Chat</p>
        <p className="onb-stage-caption">Every app, and the time you stepped away.</p>
      </div>
    </div>
  );
}

export function PlannerStage() {
  return (
    <div className="onb-stage-card">
      <p>
        <strong>Coming later</strong> Planned 2h · Tracked 2h 40m
      </p>
      <p className="onb-stage-caption">Your plan beside the time it really took.</p>
    </div>
  );
}
