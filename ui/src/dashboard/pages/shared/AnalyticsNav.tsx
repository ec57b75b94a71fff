// The navigation between the three analytics pages.
import { ANALYTICS_PAGES } from '../../../nav/routes';

export function AnalyticsNav({ current, navigate }: { current: string; navigate: (route: string) => void }) {
  return (
    <nav className="nl-segmented is-nav" aria-label="Analytics pages">
      {ANALYTICS_PAGES.map((p) => (
        <button
          key={p.id}
          type="button"
          className={p.id === current ? 'is-active' : undefined}
          aria-current={p.id === current ? 'page' : undefined}
          onClick={() => p.id !== current && navigate(p.id)}
        >
          {p.title}
        </button>
      ))}
    </nav>
  );
}
