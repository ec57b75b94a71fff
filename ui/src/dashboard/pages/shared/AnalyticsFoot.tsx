// The foot of the Focus and Rhythm pages: where their figures come from, and the way on to the
// reports.
export function AnalyticsFoot({ navigate }: { navigate: (route: string) => void }) {
  return (
    <footer className="nl-page-foot">
      <p>Built from your own activity, on your device.</p>
      <button type="button" className="nl-link" onClick={() => navigate('reports')}>
        Explore time, projects &amp; sessions
      </button>
    </footer>
  );
}
